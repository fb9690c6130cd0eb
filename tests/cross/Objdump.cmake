# tests/cross/Objdump.cmake
#
# What the checks of the natives' tables (CheckDll.cmake, CheckElf.cmake) share: one objdump run, and
# the comparison of the names a native exports with those it must export.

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

# Appends a line to the text in faults_var when found, the list of names a native exports, is not
# exactly expected (comma-separated), in any order; the line names both.
function(tessaline_check_exports faults_var found expected)
  string(REPLACE "," ";" expected "${expected}")
  list(SORT expected)
  list(SORT found)
  if(NOT found STREQUAL expected)
    string(REPLACE ";" ", " expected_list "${expected}")
    string(REPLACE ";" ", " found_list "${found}")
    set(${faults_var} "${${faults_var}}\nexports other than ${expected_list}: ${found_list}" PARENT_SCOPE)
  endif()
endfunction()
