# What `cmake --install` puts under the prefix:
#   bin/      vorta.dll (Windows; from the i686 build with libgcc_s_dw2-1.dll and libwinpthread-1.dll), vortactl
#   lib/      libvorta.so.0.1.0 with libvorta.so.0 and libvorta.so (Linux), libvorta.dll.a (Windows)
#   include/  vorta/*.h with the generated Export.h, WinApi.h and Version.h
#   lib/cmake/vorta/  vortaConfig.cmake, vortaConfigVersion.cmake, vortaTargets*.cmake (vorta::vorta)
#   lib/pkgconfig/    vorta.pc
#   share/man/man1/   vortactl.1 (Linux)
include(CMakePackageConfigHelpers)

set(VORTA_CMAKE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/vorta)
set(VORTA_PKGCONFIG_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

install(TARGETS vorta EXPORT vortaTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vorta DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_BINARY_DIR}/include/vorta/Export.h ${PROJECT_BINARY_DIR}/include/vorta/WinApi.h
              ${PROJECT_BINARY_DIR}/include/vorta/Version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vorta)
if(VORTA_RUNTIME_DLLS)
  install(FILES ${VORTA_RUNTIME_DLLS} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET vortactl)
  install(TARGETS vortactl RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET vortactl_manpage)
  get_target_property(vortactl_man_page vortactl_manpage VORTA_MAN_PAGE)
  install(FILES ${vortactl_man_page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

install(EXPORT vortaTargets NAMESPACE vorta:: DESTINATION ${VORTA_CMAKE_INSTALL_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/vortaConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/vortaConfig.cmake
  INSTALL_DESTINATION ${VORTA_CMAKE_INSTALL_DIR})
# The ABI's number is the major version (libvorta.so.0): a host asking for 0.1 takes any 0.x from 0.1 on.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/vortaConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/package/vortaConfig.cmake ${PROJECT_BINARY_DIR}/package/vortaConfigVersion.cmake
        DESTINATION ${VORTA_CMAKE_INSTALL_DIR})

file(RELATIVE_PATH VORTA_PC_PREFIX_FROM_PCFILEDIR /prefix/${VORTA_PKGCONFIG_INSTALL_DIR} /prefix)
# The C++ standard is no flag of the file: a host chooses C++20 or later itself (the headers say so
# when it is older). On Windows the import library is named by its path, so that a host that links
# with -static (which looks for no .dll.a under -l) still finds it.
if(WIN32)
  set(VORTA_PC_LIBS "\${libdir}/libvorta.dll.a")
else()
  set(VORTA_PC_LIBS "-L\${libdir} -lvorta")
endif()
if(VORTA_RUNTIME_DLLS)
  string(APPEND VORTA_PC_LIBS " -shared-libgcc")  # as vorta::vorta asks (cmake/VortaRuntime.cmake)
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/vorta.pc.in ${PROJECT_BINARY_DIR}/package/vorta.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/vorta.pc DESTINATION ${VORTA_PKGCONFIG_INSTALL_DIR})
