# How vorta.dll and the programs link the compiler's own runtime (libgcc, libstdc++, winpthread).
#
# x86_64: statically into every module, so that they depend on Windows system DLLs only. Exceptions
# unwind through the system's own unwind tables there, so one thrown in vorta.dll reaches its host's
# catch.
#
# i686: this toolchain unwinds by DWARF tables that libgcc keeps in a registry of its own. With libgcc
# linked statically, each module has a registry that knows only that module's frames, and an exception
# thrown in vorta.dll ends the host (std::terminate) instead of reaching its catch. So the 32-bit modules
# share libgcc's DLL (libgcc_s_dw2-1.dll, which needs libwinpthread-1.dll); libstdc++ stays static. The
# two DLLs (VORTA_RUNTIME_DLLS) are copied beside the programs and installed beside vorta.dll, and
# vorta::vorta asks its hosts to link libgcc the same way (-shared-libgcc).
set(runtime_dlls "")
set(runtime_dll_names "")
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  set(runtime_dll_names libgcc_s_dw2-1.dll libwinpthread-1.dll)
  foreach(dll IN LISTS runtime_dll_names)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
      OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not have ${dll}, which the 32-bit modules need")
    endif()
    get_filename_component(path "${path}" REALPATH)
    list(APPEND runtime_dlls "${path}")
  endforeach()
  if(CMAKE_RUNTIME_OUTPUT_DIRECTORY)
    file(COPY ${runtime_dlls} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
  endif()
endif()
# Cache entries, so that a host that adds vorta as a subproject sees them too.
set(VORTA_RUNTIME_DLLS "${runtime_dlls}" CACHE INTERNAL "The compiler's DLLs that vorta.dll needs beside it")
set(VORTA_RUNTIME_DLL_NAMES "${runtime_dll_names}" CACHE INTERNAL "The file names of VORTA_RUNTIME_DLLS")

# vorta_compiler_runtime(<target> [SELF_CONTAINED]): SELF_CONTAINED for a program that does not load
# vorta.dll and runs from other folders (the test fixtures): all of the runtime statically, on i686 too.
function(vorta_compiler_runtime target)
  if(NOT WIN32)
    return()
  endif()
  if(VORTA_RUNTIME_DLLS AND NOT "SELF_CONTAINED" IN_LIST ARGN)
    target_link_options(${target} PRIVATE -static-libstdc++ -shared-libgcc)
  else()
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
endfunction()
