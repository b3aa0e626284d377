# Windows modules carry the project's version in a version resource (file and product version, company,
# description; Czech), so that an installer can compare versions before it replaces a file.
#   vorta_version_resource(<target> <description>)
# The description is Czech, UTF-8; windres reads the script as UTF-8 (-c 65001).
if(WIN32)
  enable_language(RC)
endif()

function(vorta_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(VORTA_RC_FILETYPE 0x1)  # VFT_APP
    set(suffix ${CMAKE_EXECUTABLE_SUFFIX})
  else()
    set(VORTA_RC_FILETYPE 0x2)  # VFT_DLL
    set(suffix ${CMAKE_SHARED_LIBRARY_SUFFIX})
  endif()
  get_target_property(prefix ${target} PREFIX)
  if(NOT prefix OR prefix STREQUAL "prefix-NOTFOUND")
    set(prefix "")
  endif()
  set(VORTA_RC_NAME ${target})
  set(VORTA_RC_FILENAME ${prefix}${target}${suffix})
  set(VORTA_RC_DESCRIPTION "${description}")
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${target}-version.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionResource.rc.in ${script} @ONLY)
  set_source_files_properties(${script} PROPERTIES COMPILE_OPTIONS "-c;65001")
  target_sources(${target} PRIVATE ${script})
endfunction()
