# tests/cross/Objdump.cmake
#
# What the checks of the natives' tables (CheckDll.cmake, CheckElf.cmake) share: one objdump run.

# Runs objdump with flag on file and returns its output in out_var as a list of lines (a ";" of the
# output becomes ","); ends the script when objdump fails.
function(tessaline_objdump_lines out_var objdump flag file)
  execute_process(COMMAND ${objdump} ${flag} ${file} RESULT_VARIABLE status OUTPUT_VARIABLE dump
                  ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "objdump ${flag} ${file} failed:\n${errors}")
  endif()
  string(REPLACE ";" "," dump "${dump}")
  string(REPLACE "\n" ";" lines "${dump}")
  set(${out_var} "${lines}" PARENT_SCOPE)
endfunction()
