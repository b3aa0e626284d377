# The sanitizer build: every target of the tree (the library, its tests, the tools) with
# AddressSanitizer (LeakSanitizer included) and UndefinedBehaviorSanitizer. Undefined behaviour stops
# the program like any other report, so that no report can pass unnoticed in a test run.
if(VORTA_SANITIZE OR VORTA_FUZZ)
  if(WIN32)
    message(FATAL_ERROR "VORTA_SANITIZE and VORTA_FUZZ are for the native build")
  endif()
  set(VORTA_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${VORTA_SANITIZER_FLAGS})
  add_link_options(${VORTA_SANITIZER_FLAGS})
endif()
