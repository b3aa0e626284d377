# On Windows the compiler's own runtime (libgcc, libstdc++) is linked statically into every module,
# so that vorta.dll and the programs depend on Windows system DLLs only.
function(vorta_static_runtime target)
  if(WIN32)
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
  endif()
endfunction()
