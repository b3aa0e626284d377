# Warnings for vorta's own targets; third-party code (googletest) is built without them.
function(vorta_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
  if(VORTA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
