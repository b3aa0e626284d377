# vorta consumed as a user consumes it (Consume.cmake does each step): installed into a temporary
# prefix, then found by a small host with find_package (natively, and with the mingw toolchain, the
# host run under Wine) and with pkg-config (natively, and with the mingw compiler under Wine); each installed header compiled alone; and the
# source tree taken into a host's build with add_subdirectory beside the host's own GoogleTest.
set(consumer_work ${PROJECT_BINARY_DIR}/consumer)
set(consumer_args -DBUILD_DIR=${PROJECT_BINARY_DIR} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DWORK_DIR=${consumer_work}
    -DCXX=${CMAKE_CXX_COMPILER} -DCC=${CMAKE_C_COMPILER} -DOBJDUMP=${CMAKE_OBJDUMP} -DVERSION=${PROJECT_VERSION})
if(WIN32)
  list(APPEND consumer_args -DWINDOWS=1 -DTOOLCHAIN=${CMAKE_TOOLCHAIN_FILE})
  if(VORTA_RUNTIME_DLL_NAMES)
    string(REPLACE ";" "," dll_names "${VORTA_RUNTIME_DLL_NAMES}")  # a list would split the argument
    list(APPEND consumer_args -DRUNTIME_DLLS=${dll_names})
  endif()
  if(CMAKE_CROSSCOMPILING_EMULATOR)
    list(APPEND consumer_args -DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
else()
  list(APPEND consumer_args -DWINDOWS=0)
endif()

function(vorta_consumer_test step)
  add_test(NAME consumer.${step}
    COMMAND ${CMAKE_COMMAND} -DSTEP=${step} ${consumer_args} -P ${CMAKE_CURRENT_LIST_DIR}/Consume.cmake)
  set_tests_properties(consumer.${step} PROPERTIES TIMEOUT 1800 ${ARGN})
endfunction()

vorta_consumer_test(install FIXTURES_SETUP vorta_installed)
vorta_consumer_test(headers FIXTURES_REQUIRED vorta_installed)
# The mingw host needs the cross toolchain file the tree was configured with, and a way to run it.
if(NOT WIN32 OR (CMAKE_TOOLCHAIN_FILE AND CMAKE_CROSSCOMPILING_EMULATOR))
  vorta_consumer_test(find_package FIXTURES_REQUIRED vorta_installed)
  vorta_consumer_test(find_package_too_new FIXTURES_REQUIRED vorta_installed)
endif()
if(NOT WIN32 OR CMAKE_CROSSCOMPILING_EMULATOR)
  vorta_consumer_test(pkg_config FIXTURES_REQUIRED vorta_installed)
endif()
if(NOT WIN32)
  vorta_consumer_test(subproject)
endif()
