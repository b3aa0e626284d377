# The Windows libraries and programs whose version resources the file-version tests read. Every build
# makes them with the mingw-w64 tools, the native one too: there the library reads them with its own
# reader, under Wine the system reads the same resources, and both must answer alike. They are built
# from the .rc files here (windres, then a link without the runtime) into bin/versions/, next to the
# test programs, which find them from their own path.
set(VORTA_VERSION_FIXTURE_DIR ${PROJECT_BINARY_DIR}/bin/versions)
set(fixture_source_dir ${CMAKE_CURRENT_LIST_DIR})
set(fixture_object_dir ${CMAKE_CURRENT_BINARY_DIR}/version-fixtures)

set(fixture_tools)
foreach(arch x86_64 i686)
  find_program(VORTA_${arch}_WINDRES ${arch}-w64-mingw32-windres)
  find_program(VORTA_${arch}_MINGW_CXX ${arch}-w64-mingw32-g++-posix)
  list(APPEND fixture_tools ${VORTA_${arch}_WINDRES} ${VORTA_${arch}_MINGW_CXX})
endforeach()
if(NOT fixture_tools OR fixture_tools MATCHES "NOTFOUND")
  message(WARNING "The mingw-w64 tools are missing: the file-version tests that read Windows files will be "
                  "skipped (Debian: g++-mingw-w64-x86-64, g++-mingw-w64-i686)")
  return()
endif()

# vorta_version_fixture(<file name> <x86_64|i686> <dll|exe> [<resource script>])
set(fixture_files)
function(vorta_version_fixture name arch kind)
  set(output ${VORTA_VERSION_FIXTURE_DIR}/${name})
  set(commands)
  set(objects)
  set(depends ${fixture_source_dir}/Entry.cpp)
  if(ARGC GREATER 3)
    set(object ${fixture_object_dir}/${name}.res.o)
    list(APPEND commands COMMAND ${VORTA_${arch}_WINDRES} --preprocessor=${VORTA_${arch}_MINGW_CXX}
         --preprocessor-arg=-E --preprocessor-arg=-xc --preprocessor-arg=-DRC_INVOKED
         -c 65001 -O coff -o ${object} ${fixture_source_dir}/${ARGV3})
    list(APPEND objects ${object})
    list(APPEND depends ${fixture_source_dir}/${ARGV3})
  endif()
  if(kind STREQUAL "dll")
    set(link -shared)
    set(entry FixtureEntry)
    if(arch STREQUAL "i686")
      set(entry _FixtureEntry@12)  # the decorated name of a 32-bit __stdcall function
    endif()
  else()
    set(link)
    set(entry FixtureMain)
    if(arch STREQUAL "i686")
      set(entry _FixtureMain)
    endif()
  endif()
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${fixture_object_dir} ${VORTA_VERSION_FIXTURE_DIR}
    ${commands}
    COMMAND ${VORTA_${arch}_MINGW_CXX} ${link} -nostdlib -s -O2 -o ${output} ${fixture_source_dir}/Entry.cpp
            ${objects} -Wl,-e,${entry} -Wl,--no-insert-timestamp -Wl,--exclude-all-symbols
    DEPENDS ${depends}
    COMMENT "Building the version fixture ${name}"
    VERBATIM)
  set(fixture_files ${fixture_files} ${output} PARENT_SCOPE)
endfunction()

vorta_version_fixture(vercs.dll x86_64 dll czech.rc)         # 64-bit: Czech, every string
vorta_version_fixture(vermulti.dll i686 dll multi.rc)        # 32-bit: two translations
vorta_version_fixture(vernostr.exe x86_64 exe nostrings.rc)  # a program without strings
vorta_version_fixture(verpart.dll x86_64 dll partial.rc)     # some strings missing
vorta_version_fixture(vernolang.dll i686 dll nolanguage.rc)  # no translation table
vorta_version_fixture(verless.dll x86_64 dll noversion.rc)   # resources, none of them a version
vorta_version_fixture(verbare.dll i686 dll)                  # no resources at all
vorta_version_fixture(verlangs.dll x86_64 dll languages.rc)  # four languages: which one the locale reads
vorta_version_fixture(verlangsub.dll i686 dll sublanguages.rc)  # languages with the neutral sublanguage
vorta_version_fixture(verlangneu.dll x86_64 dll neutral.rc)  # the neutral language and Czech

add_custom_target(vorta_version_fixtures ALL DEPENDS ${fixture_files})
add_dependencies(vorta_files_tests vorta_version_fixtures)
target_compile_definitions(vorta_files_tests PRIVATE VORTA_HAS_VERSION_FIXTURES=1)
