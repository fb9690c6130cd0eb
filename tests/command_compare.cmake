# tests/command_compare.cmake
#
# tessaline compare OLD NEW from outside: tests/command_compare/check.py runs the command on pairs of
# small generated files with known differences and checks its text, its JSON object, its statuses
# and its difference pictures, read back with Pillow; the README's tables of compare (its JSON
# members, its palette) and its example are checked against real output. One CTest test per case.

find_package(Java 17 REQUIRED COMPONENTS Runtime)
find_program(TESSALINE_COMPARE_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

set(TESSALINE_COMPARE_CASES text_and_json statuses pictures readme_tables)
foreach(case IN LISTS TESSALINE_COMPARE_CASES)
  add_test(NAME command_compare.${case}
           COMMAND ${TESSALINE_COMPARE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/command_compare/check.py
                   ${case}
                   --java ${Java_JAVA_EXECUTABLE}
                   --host-jar $<TARGET_PROPERTY:tessaline_host,JAR_FILE>
                   --libdir $<TARGET_FILE_DIR:TessalineInterface>
                   --readme ${PROJECT_SOURCE_DIR}/README.md
                   --work ${TESSALINE_TEST_SCRATCH}/command_compare/${case})
  set_tests_properties(command_compare.${case} PROPERTIES TIMEOUT 120 ENVIRONMENT "TZ=UTC")
endforeach()
