# Fails unless Doxygen builds the API reference (docs/Doxyfile.in) from the public headers without a
# single warning, and with every public header and every namespace the headers open documented:
# Doxygen warns about neither, and a header or namespace without a comment of its own takes the
# warnings about its undocumented members with it. Prints what is wrong.
#   cmake -DDOXYGEN=<doxygen> -DDOXYFILE=<configured Doxyfile> -DSOURCE_DIR=<source tree>
#         -DVERSION_HEADER=<generated vorta/Version.h> -DWORK_DIR=<folder of its own> -P CheckReference.cmake
# The reference is built into WORK_DIR, so the one vorta_docs builds stays as it is.
cmake_policy(SET CMP0057 NEW)
foreach(variable DOXYGEN DOXYFILE SOURCE_DIR VERSION_HEADER WORK_DIR)
  if(NOT ${variable})
    message(FATAL_ERROR "CheckReference.cmake: ${variable} is not set")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/Doxyfile "@INCLUDE = \"${DOXYFILE}\"
OUTPUT_DIRECTORY = \"${WORK_DIR}\"
WARN_LOGFILE = \"${WORK_DIR}/warnings.log\"
GENERATE_TAGFILE = \"${WORK_DIR}/vorta.tag\"
")
execute_process(COMMAND ${DOXYGEN} Doxyfile WORKING_DIRECTORY ${WORK_DIR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE errors)
string(STRIP "${errors}" errors)
if(NOT rc EQUAL 0 OR errors)
  message(FATAL_ERROR "doxygen ${DOXYFILE} failed (exit status ${rc}):\n${errors}\n${output}")
endif()

# Warnings about the headers: undocumented names, and comments Doxygen cannot read (an unknown
# command, an HTML tag that is not one).
if(NOT EXISTS ${WORK_DIR}/warnings.log OR NOT EXISTS ${WORK_DIR}/vorta.tag)
  message(FATAL_ERROR "doxygen wrote no warning log or no tag file into ${WORK_DIR}")
endif()
file(READ ${WORK_DIR}/warnings.log warnings)
string(STRIP "${warnings}" warnings)
if(warnings)
  message(FATAL_ERROR "Doxygen's warnings about the public headers:\n${warnings}")
endif()

# The documented files (by their full paths) and namespaces, from the tag file.
file(READ ${WORK_DIR}/vorta.tag tags)
string(REGEX MATCHALL "<compound kind=\"file\">[ \t\n]*<name>[^<]*</name>[ \t\n]*<path>[^<]*</path>"
       file_entries "${tags}")
set(documented_files)
foreach(entry IN LISTS file_entries)
  string(REGEX REPLACE ".*<name>([^<]*)</name>.*<path>([^<]*)</path>" "\\2\\1" path "${entry}")
  list(APPEND documented_files ${path})
endforeach()
string(REGEX MATCHALL "<compound kind=\"namespace\">[ \t\n]*<name>[^<]*</name>" namespace_entries "${tags}")
set(documented_namespaces)
foreach(entry IN LISTS namespace_entries)
  string(REGEX REPLACE ".*<name>([^<]*)</name>" "\\1" name "${entry}")
  list(APPEND documented_namespaces ${name})
endforeach()

file(GLOB_RECURSE headers ${SOURCE_DIR}/include/vorta/*.h)
list(APPEND headers ${VERSION_HEADER})
set(problems)
foreach(header IN LISTS headers)
  string(REGEX REPLACE "^.*/include/(vorta/.*)$" "\\1" name "${header}")
  if(NOT header IN_LIST documented_files)
    string(APPEND problems "\n${name}: the file has no documentation (\\file)")
  endif()
  file(READ ${header} text)
  string(REGEX MATCHALL "namespace[ \t]+[A-Za-z_][A-Za-z0-9_:]*[ \t]*{" opened "${text}")
  foreach(opening IN LISTS opened)
    string(REGEX REPLACE "namespace[ \t]+([A-Za-z0-9_:]+).*" "\\1" namespace "${opening}")
    # A namespace opened inside another one is known by its last part.
    set(found FALSE)
    foreach(documented IN LISTS documented_namespaces)
      if(documented STREQUAL namespace OR documented MATCHES "::${namespace}$")
        set(found TRUE)
      endif()
    endforeach()
    if(NOT found)
      string(APPEND problems "\n${name}: the namespace ${namespace} has no documentation")
    endif()
  endforeach()
endforeach()
if(problems)
  message(FATAL_ERROR "The API reference lacks documentation of public headers:${problems}")
endif()
message(STATUS "API reference: no warnings, every public header and namespace documented")
