# Fails unless every example of the README compiles against the library's headers and links to the
# library, as a host's program would: each code block marked cpp (or c++, cxx) as C++20, each block
# marked c as C89 and again as C99, all with -Wall -Wextra -Werror -pedantic-errors. Fails too when
# the README holds no such block, so that a README whose examples were renamed or lost does not pass
# unchecked. The examples are compiled and linked, not run. Prints the block and the compiler's words.
#   cmake -DREADME=<README.md> -DCXX_COMPILER=<c++> -DC_COMPILER=<cc> -DINCLUDE_DIRS=<dir>|<dir>...
#         -DLIBRARY=<libvorta.so> -DWORK_DIR=<folder of its own> -P CheckReadmeExamples.cmake
cmake_minimum_required(VERSION 3.25)  # the policies of the project's CMake, in script mode too
foreach(variable README CXX_COMPILER C_COMPILER INCLUDE_DIRS LIBRARY WORK_DIR)
  if(NOT ${variable})
    message(FATAL_ERROR "CheckReadmeExamples.cmake: ${variable} is not set")
  endif()
endforeach()
if(NOT EXISTS ${LIBRARY})
  message(FATAL_ERROR "${LIBRARY} is not built: build the target vorta first")
endif()

string(REPLACE "|" ";" include_dirs "${INCLUDE_DIRS}")
set(include_flags)
foreach(dir IN LISTS include_dirs)
  list(APPEND include_flags -I${dir})
endforeach()
set(warning_flags -Wall -Wextra -Werror -pedantic-errors)

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# Compiles and links one file; appends what went wrong to the variable named by problems_variable.
function(compile_example what file compiler standard problems_variable)
  get_filename_component(name ${file} NAME_WE)
  set(program ${WORK_DIR}/${name}-${standard})
  execute_process(COMMAND ${compiler} -std=${standard} ${warning_flags} ${include_flags} ${file} -o ${program} ${LIBRARY}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${program})
    set(${problems_variable}
        "${${problems_variable}}\n\n${what} does not compile or link as ${standard} (${file}):\n${output}"
        PARENT_SCOPE)
  else()
    message(STATUS "${what}: compiled and linked as ${standard}")
  endif()
endfunction()

file(READ ${README} text)
# A fence indented in a list item is a fence all the same.
string(REGEX REPLACE "\n[ \t]+```" "\n```" text "${text}")
set(rest "\n${text}")
set(line 1)          # the README's line at the start of rest (rest begins with the "\n" before it)
set(examples 0)
set(problems "")
while(TRUE)
  string(FIND "${rest}" "\n```" open)
  if(open EQUAL -1)
    break()
  endif()
  # Up to the fence: count the lines passed.
  string(SUBSTRING "${rest}" 0 ${open} passed)
  string(REGEX MATCHALL "\n" breaks "${passed}")
  list(LENGTH breaks count)
  math(EXPR line "${line} + ${count}")
  math(EXPR start "${open} + 4")
  string(SUBSTRING "${rest}" ${start} -1 rest)
  string(FIND "${rest}" "\n" end_of_fence)
  if(end_of_fence EQUAL -1)
    break()  # a fence on the last line opens nothing
  endif()
  string(SUBSTRING "${rest}" 0 ${end_of_fence} info)
  string(STRIP "${info}" info)
  string(REGEX REPLACE "[ \t{].*$" "" language "${info}")
  string(TOLOWER "${language}" language)
  math(EXPR after "${end_of_fence} + 1")
  string(SUBSTRING "${rest}" ${after} -1 rest)
  # The block runs to the next fence; "\n" first, so that an empty block is found too.
  string(FIND "\n${rest}" "\n```" close)
  if(close EQUAL -1)
    message(FATAL_ERROR "${README}:${line}: the code block opened there is never closed")
  endif()
  string(SUBSTRING "${rest}" 0 ${close} code)
  string(SUBSTRING "${rest}" ${close} -1 rest)
  string(REGEX MATCHALL "\n" breaks "${code}")
  list(LENGTH breaks count)
  set(fence_line ${line})
  math(EXPR line "${line} + 2 + ${count}")  # the line after the closing fence
  string(FIND "${rest}" "\n" end_of_fence)
  if(end_of_fence EQUAL -1)
    set(rest "")
  else()
    string(SUBSTRING "${rest}" ${end_of_fence} -1 rest)  # from the "\n" before that line
  endif()

  if(language MATCHES "^(cpp|c\\+\\+|cxx)$")
    set(suffix cpp)
  elseif(language STREQUAL "c")
    set(suffix c)
  else()
    continue()
  endif()
  math(EXPR examples "${examples} + 1")
  set(file ${WORK_DIR}/readme-line${fence_line}.${suffix})
  file(WRITE ${file} "${code}")
  set(what "README.md line ${fence_line} (${language} block)")
  if(suffix STREQUAL "cpp")
    compile_example("${what}" ${file} ${CXX_COMPILER} c++20 problems)
  else()
    compile_example("${what}" ${file} ${C_COMPILER} c89 problems)
    compile_example("${what}" ${file} ${C_COMPILER} c99 problems)
  endif()
endwhile()

if(examples EQUAL 0)
  message(FATAL_ERROR "${README} holds no cpp or c code block: no example to check")
endif()
if(problems)
  message(FATAL_ERROR "The README's examples must compile and link against the library:${problems}")
endif()
message(STATUS "The README's examples compile and link against ${LIBRARY}")
