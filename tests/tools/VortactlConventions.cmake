# vortactl's command-line conventions as a table: arguments, exit code, the stream that must carry the
# text (out or err; the other one stays empty) and a word of the text. Run by ctest:
#   cmake -DVORTACTL=<program> [-DEMULATOR=<wine>] -DVERSION=<x.y.z> -DWINDOWS=<0|1> -DWORK_DIR=... -P ...
# Exit codes: 0 done, 1 failed, 2 usage. The programs run in the Czech locale, so that system texts
# come in Czech where the system has them.
cmake_minimum_required(VERSION 3.25)
set(ENV{LC_ALL} cs_CZ.UTF-8)

set(missing ${WORK_DIR}/chybí.dll)
file(REMOVE ${missing})
if(WINDOWS)
  set(missing_reason "Chyba při pokusu o získání informací o souboru")
else()
  set(missing_reason "Adresář nebo soubor neexistuje")  # glibc's Czech text for ENOENT
endif()

# arguments (blank-separated) | exit code | stream | word
set(cases
  "|2|err|Použití: vortactl"
  "--help|0|out|Příkazy:"
  "-h|0|out|Návratové kódy: 0 hotovo, 1 selhalo, 2 chybné použití"
  "help|0|out|conninfo"
  "help week|0|out|Použití: vortactl week"
  "week --help|0|out|datum"
  "conninfo -h|0|out|Kalos, Olm, Zeb"
  "--version|0|out|vortactl ${VERSION} (knihovna vorta ${VERSION})"
  "nic|2|err|neznámý příkaz „nic“"
  "--nic|2|err|neznámá volba „--nic“"
  "help nic|2|err|neznámý příkaz „nic“"
  "info|0|out|GlobDefs"
  "info navíc|2|err|nadbytečný argument „navíc“"
  "info jedna dva|2|err|nadbytečné argumenty „jedna“, „dva“"
  "week|2|err|chybí argument „datum“"
  "week 5.3.2024|0|out|* úterý   05.03.2024"
  "week 2024-03-05 yyyy-mm-dd|0|out|* úterý   05.03.2024"
  "week 5.3.2024 qq|2|err|chybný vzor „qq“"
  "week 5.3.2024 dd.mm.yyyy navíc|2|err|nadbytečný argument „navíc“"
  "week 5.3.2024 --bogus|2|err|neznámá volba „--bogus“"
  "week xx|2|err|chybné datum „xx“"
  "conninfo|2|err|chybí argument „aplikace“"
  "conninfo Foo|2|err|neznámá aplikace „Foo“"
  "conninfo Žluťoučký|2|err|neznámá aplikace „Žluťoučký“"
  "version|2|err|chybí argument „soubor“"
  "connect|2|err|chybí argument „aplikace“"
  "connect Foo|2|err|neznámá aplikace „Foo“"
  "help validate|0|out|--wait"
  "validate|2|err|chybí argument „databáze“"
  "validate x.fdb --protocol udp|2|err|neznámý protokol „udp“"
  "sweep|2|err|chybí argument „databáze“"
  "adduser|2|err|chybí argument „jméno“"
  "adduser jan navíc|2|err|nadbytečný argument „navíc“"
  "version ${missing}|1|err|${missing_reason}"
  "copy|2|err|chybí argument „zdroj“"
  "copy ${missing}|2|err|chybí argument „cíl“"
  "copy a b --bogus|2|err|neznámá volba „--bogus“"
  "copy ${missing} ${WORK_DIR}/kopie.dll|1|err|vortactl copy: nepodařilo se (1)"
  "help copy|0|out|--tree"
  "pending navíc|2|err|nadbytečný argument „navíc“"
  "pending --help|0|out|--apply"
  "backup|2|err|chybí argument „databáze“"
  "restore zaloha.fbk|2|err|chybí argument „databáze“"
  "backup a.fdb b.fbk --protocol ipx|2|err|neznámý protokol „ipx“ (tcp, local)"
  "backup a.fdb b.fbk --server|2|err|volba „--server“ potřebuje hodnotu"
  "restore --help|0|out|--protocol"
  "regstr HKEY_LOCAL_MACHNE Software|2|err|neznámý kořenový klíč „HKEY_LOCAL_MACHNE“ (HKEY_CLASSES_ROOT"
)
if(NOT WINDOWS)
  list(APPEND cases
    # A relative folder takes the platform's delimiter.
    "conninfo Kalos nic|1|err|\"nic/Kalos.ini\""
    "browse|1|err|Dialog pro výběr složky je jen ve Windows."
  )
endif()

set(failures)
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 args)
  list(GET fields 1 want_rc)
  list(GET fields 2 want_stream)
  list(GET fields 3 want_word)
  separate_arguments(args UNIX_COMMAND "${args}")
  execute_process(COMMAND ${EMULATOR} ${VORTACTL} ${args}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(want_stream STREQUAL "out")
    set(text "${out}")
    set(other "${err}")
  else()
    set(text "${err}")
    set(other "${out}")
  endif()
  string(FIND "${text}" "${want_word}" at)
  if(NOT rc STREQUAL want_rc OR at EQUAL -1 OR NOT other STREQUAL "")
    list(APPEND failures "vortactl ${args}: exit ${rc} (want ${want_rc}), '${want_word}' wanted on std${want_stream}\n"
                         "  stdout: ${out}\n  stderr: ${err}")
  endif()
endforeach()

# A write to standard output that fails (a full disk) fails the command, saying so.
execute_process(COMMAND ${EMULATOR} ${VORTACTL} week 5.3.2024 OUTPUT_FILE /dev/full
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc STREQUAL "1" OR NOT err MATCHES "zápis na standardní výstup selhal")
  list(APPEND failures "vortactl week 5.3.2024 >/dev/full: exit ${rc} (want 1)\n  stderr: ${err}")
endif()

# Progress to a pipe is a line per step, never a bar redrawn with carriage returns, and a failure's
# message starts a line of its own.
file(WRITE ${WORK_DIR}/zdroj.txt "ahoj")
execute_process(COMMAND ${EMULATOR} ${VORTACTL} copy ${WORK_DIR}/zdroj.txt ${WORK_DIR}/zdroj.txt/x
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "1" OR err MATCHES "\r" OR err MATCHES "\\[" OR NOT err MATCHES "^0 %\nvortactl copy: nepodařilo se")
  list(APPEND failures "vortactl copy into a file's path 2>pipe: exit ${rc} (want 1)\n  stderr: ${err}")
endif()

if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}")
endif()
