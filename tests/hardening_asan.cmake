# tests/hardening_asan.cmake
#
# The sanitized build (scripts/sanitize.sh) gives TESSALINE_SANITIZER_RUNTIME, the AddressSanitizer
# runtime that the sanitized shared library needs. A JVM is not built with it, so every test that runs
# a program of its own (a JVM, a script) gets the runtime preloaded, with the options a JVM needs: it
# handles SIGSEGV itself and holds memory that the leak check would count at its exit.

set(TESSALINE_SANITIZER_RUNTIME "" CACHE FILEPATH
    "Sanitizer runtime preloaded into the programs that tests start (set by scripts/sanitize.sh)")

if(TESSALINE_SANITIZER_RUNTIME)
  set(TESSALINE_SANITIZED_JVM_ENVIRONMENT
      "LD_PRELOAD=${TESSALINE_SANITIZER_RUNTIME}"
      "ASAN_OPTIONS=exitcode=86:detect_leaks=0:handle_segv=0:allow_user_segv_handler=1:allocator_may_return_null=1"
      "UBSAN_OPTIONS=exitcode=87:print_stacktrace=1:halt_on_error=1")

  # Adds the preload to every test of this folder that CTest runs as a command of its own (the
  # GoogleTest cases are found later and link the runtime themselves), but not to the Windows build's
  # tests, whose programs Wine runs. Runs once all test modules are in.
  function(tessaline_preload_sanitizer)
    get_property(tests DIRECTORY PROPERTY TESTS)
    foreach(test IN LISTS tests)
      if(NOT test MATCHES "^windows_")
        set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT ${TESSALINE_SANITIZED_JVM_ENVIRONMENT})
      endif()
    endforeach()
  endfunction()
  cmake_language(DEFER CALL tessaline_preload_sanitizer)
endif()
