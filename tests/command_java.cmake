# tests/command_java.cmake
#
# The JUnit 5 tests of the tessaline command's own parts (tests/command_java): the pure helpers (the
# JSON writer's quoting, summary.csv's fields, the page's relative URLs, a path's own bytes, a file
# result over the workers' channel), the analysis of one file as the command names what the typed API refuses before
# the call, the usage text made from the table of options and the workers' arguments read back
# through it, and the README's tables of options and exit statuses against that table and the
# command's enum of statuses. Each class is one CTest test run by JUnit's console launcher against
# the host's jar; none calls the library.
find_package(Java ${TESSALINE_JAVA_RELEASE} REQUIRED COMPONENTS Runtime Development)
include(UseJava)
# Debian's junit5 package: the console launcher holds JUnit's engine and its API in one jar.
find_file(TESSALINE_JUNIT_CONSOLE junit-platform-console-standalone.jar PATHS /usr/share/java
          REQUIRED NO_DEFAULT_PATH)

set(TESSALINE_COMMAND_SCRATCH "${TESSALINE_TEST_SCRATCH}/command_java")
file(MAKE_DIRECTORY "${TESSALINE_COMMAND_SCRATCH}/tmp")

# Each test class, by its path under tests/command_java; it lives in the package it tests.
set(TESSALINE_COMMAND_JUNIT_CLASSES
    tessaline/command/CommandLineTest
    tessaline/command/ReadmeTablesTest
    tessaline/command/batch/ChannelTest
    tessaline/command/batch/FileAnalysisTest
    tessaline/command/batch/WorkerProcessTest
    tessaline/command/report/ReportPageTest
    tessaline/command/report/FieldsTest
    tessaline/command/report/GroupsTest
    tessaline/command/report/SummaryCsvTest
    tessaline/internal/PathBytesTest
    tessaline/json/JsonTest)
set(command_junit_sources "")
foreach(class IN LISTS TESSALINE_COMMAND_JUNIT_CLASSES)
  list(APPEND command_junit_sources ${CMAKE_CURRENT_SOURCE_DIR}/command_java/${class}.java)
endforeach()
add_jar(tessaline_command_junit_tests SOURCES ${command_junit_sources}
        INCLUDE_JARS tessaline_host ${TESSALINE_JUNIT_CONSOLE} OUTPUT_NAME TessalineCommandJUnitTests)
get_target_property(command_junit_jar tessaline_command_junit_tests JAR_FILE)
foreach(class IN LISTS TESSALINE_COMMAND_JUNIT_CLASSES)
  string(REPLACE "/" "." name "${class}")
  string(REGEX REPLACE "^tessaline\\.(command\\.)?" "" short "${name}")
  add_test(NAME command_java.${short}
           COMMAND ${Java_JAVA_EXECUTABLE} -Djava.io.tmpdir=${TESSALINE_COMMAND_SCRATCH}/tmp
                   -Dtessaline.test.readme=${PROJECT_SOURCE_DIR}/README.md
                   -Dtessaline.test.usage=${CMAKE_CURRENT_SOURCE_DIR}/command_java/usage.txt
                   -jar ${TESSALINE_JUNIT_CONSOLE} --disable-banner --disable-ansi-colors --details=tree
                   --fail-if-no-tests
                   --class-path ${command_junit_jar}:$<TARGET_PROPERTY:tessaline_host,JAR_FILE>
                   --select-class ${name})
  set_tests_properties(command_java.${short} PROPERTIES TIMEOUT 120 ENVIRONMENT "TZ=UTC")
endforeach()
