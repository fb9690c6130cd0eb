# tests/command_script.cmake
#
# The ./tessaline script's choice between running at once and building first
# (tests/command_script/check.py): a copy of the script in a folder of the test's own, with stand-ins
# for cmake and java that only record how they were called, so that no real build is touched.
set(TESSALINE_SCRIPT_CASES
    runs_at_once_when_built
    builds_after_a_change
    the_sample
    finds_its_folder
    builds_after_a_failed_build)
foreach(case IN LISTS TESSALINE_SCRIPT_CASES)
  add_test(NAME command_script.${case}
           COMMAND ${TESSALINE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/command_script/check.py ${case}
                   --script ${PROJECT_SOURCE_DIR}/tessaline
                   --work ${TESSALINE_TEST_SCRATCH}/command_script)
  set_tests_properties(command_script.${case} PROPERTIES TIMEOUT 60)
endforeach()
