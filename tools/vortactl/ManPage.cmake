# vortactl's manual page (vortactl.1, man's own format), made from the program's own help so that it
# never says other than the program: the overview of `vortactl --help`, and for each command its
# `vortactl <command> --help` (usage, arguments, options), then the exit codes and the settings.
#   cmake -DVORTACTL=<vortactl> -DVERSION=<version> -DOUTPUT=<vortactl.1> -P ManPage.cmake
cmake_policy(SET CMP0007 NEW)
string(ASCII 30 semicolon)  # stands for ";" while a help text is a CMake list of its lines
foreach(variable VORTACTL VERSION OUTPUT)
  if(NOT ${variable})
    message(FATAL_ERROR "ManPage.cmake: ${variable} is not set")
  endif()
endforeach()

function(help out)
  execute_process(COMMAND ${VORTACTL} ${ARGN} --help RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${VORTACTL} ${ARGN} --help failed (${rc}): ${err}")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Text as man's format reads it: a backslash is \e, a minus sign \-, and a line must not begin with
# a dot or an apostrophe (a request).
function(roff out text)
  string(REPLACE "${semicolon}" ";" text "${text}")
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The lines of a help text, as a CMake list (its semicolons stand in for until roff()).
function(help_lines out text)
  string(REPLACE ";" "${semicolon}" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

help(overview)
help_lines(lines "${overview}")
list(GET lines 0 description)
set(commands)
set(in_commands FALSE)
set(exit_codes "")
foreach(line IN LISTS lines)
  if(line MATCHES "^Příkazy:")
    set(in_commands TRUE)
  elseif(in_commands AND line MATCHES "^  ([a-z]+)  +(.*)$")
    if(NOT CMAKE_MATCH_1 STREQUAL "help")
      list(APPEND commands ${CMAKE_MATCH_1})
    endif()
  elseif(line MATCHES "^Návratové kódy: (.*)$")
    set(exit_codes "${CMAKE_MATCH_1}")
    set(in_commands FALSE)
  elseif(line STREQUAL "")
    set(in_commands FALSE)
  endif()
endforeach()
if(NOT commands OR NOT exit_codes)
  message(FATAL_ERROR "vortactl --help lists no commands or no exit codes:\n${overview}")
endif()

roff(description_roff "${description}")
set(page ".TH VORTACTL 1 \"\" \"vorta ${VERSION}\" \"Knihovna vorta\"
.SH JMÉNO
vortactl \\- ${description_roff}
.SH POUŽITÍ
.B vortactl
.RI [ VOLBY ]
.I příkaz
.RI [ argumenty ]
.br
.B vortactl help
.RI [ příkaz ]
.SH POPIS
${description_roff}
Každý příkaz vypíše svou nápovědu volbou
.B \\-\\-help
(nebo
.BR \"vortactl help\" \" příkaz\").
.SH VOLBY
.TP
.B \\-h, \\-\\-help
vypíše nápovědu a skončí
.TP
.B \\-\\-version
vypíše verzi programu a knihovny a skončí
.SH PŘÍKAZY
")

foreach(command IN LISTS commands)
  help(text ${command})
  help_lines(command_lines "${text}")
  list(GET command_lines 0 summary)
  roff(summary "${summary}")
  string(APPEND page ".SS ${command}\n${summary}\n")
  set(section "")
  foreach(line IN LISTS command_lines)
    if(line MATCHES "^Použití: (.*)$")
      roff(usage "${CMAKE_MATCH_1}")
      string(APPEND page ".PP\n.B ${usage}\n")
    elseif(line MATCHES "^(Argumenty|Volby):$")
      set(section ${CMAKE_MATCH_1})
      string(APPEND page ".PP\n${section}:\n.RS\n")
    elseif(section AND line MATCHES "^  ([^ ]+( [^ ]+)*)  +([^ ].*)$")
      roff(name "${CMAKE_MATCH_1}")
      roff(what "${CMAKE_MATCH_3}")
      string(APPEND page ".TP\n.B ${name}\n${what}\n")
    elseif(section AND line MATCHES "^   +([^ ].*)$")
      roff(what "${CMAKE_MATCH_1}")  # a description that wraps onto the next line
      string(APPEND page "${what}\n")
    elseif(section AND line STREQUAL "")
      string(APPEND page ".RE\n")
      set(section "")
    elseif(line MATCHES "^Návratové kódy: (.*)$" AND NOT CMAKE_MATCH_1 STREQUAL exit_codes)
      roff(own_codes "${CMAKE_MATCH_1}")  # a command with exit codes of its own
      string(APPEND page ".PP\nNávratové kódy: ${own_codes}\n")
    endif()
  endforeach()
  if(section)
    string(APPEND page ".RE\n")
  endif()
endforeach()

roff(exit_codes_roff "${exit_codes}")
string(APPEND page ".SH NÁVRATOVÉ KÓDY
${exit_codes_roff}
.SH PROSTŘEDÍ
.TP
.B VORTA_SERVER_PASSWORD
heslo správce databázového serveru (SYSDBA), které si knihovna pamatuje; když je server odmítne,
příkazy se na heslo zeptají na terminálu (bez opisu). Heslo se nikdy nezadává na příkazové řádce.
.SH VIZ TÉŽ
.BR isql\\-fb (1),
.BR gbak (1)
")
file(WRITE ${OUTPUT} "${page}")
