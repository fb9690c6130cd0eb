# tests/natives_java.cmake
#
# tessaline.jar and the Java side of the library: the jar's entries and those of the host jar beside
# it, the jar as a module (on the module path and in a jlink image), the command it is in an empty
# folder, the loader's order of places, its private copy and what another user of the machine cannot
# do to it, the inputs the library refuses as it opens them, and the README's Java program
# (tests/natives_java/check.py, one CTest test per case; a case that needs a second user and cannot
# have one says so and counts as skipped); then the JUnit 5 tests of the loader, the typed API and its
# input check (tests/natives_java/tessaline), each class one CTest test run by JUnit's console
# launcher against the real jar, with the natives it carries.
if(NOT TESSALINE_ALL_NATIVES)
  return()
endif()

find_package(Java ${TESSALINE_JAVA_RELEASE} REQUIRED COMPONENTS Runtime Development)
find_program(TESSALINE_JLINK jlink PATHS "${JAVA_HOME}/bin" REQUIRED)
include(UseJava)
# Debian's junit5 package: the console launcher holds JUnit's engine and its API in one jar.
find_file(TESSALINE_JUNIT_CONSOLE junit-platform-console-standalone.jar PATHS /usr/share/java
          REQUIRED NO_DEFAULT_PATH)

set(TESSALINE_JAVA_SCRATCH "${TESSALINE_TEST_SCRATCH}/natives_java")
file(MAKE_DIRECTORY "${TESSALINE_JAVA_SCRATCH}/tmp")

# The library another user would have the loader load, for the race cases.
add_library(natives_java_attacker MODULE ${CMAKE_CURRENT_SOURCE_DIR}/natives_java/Attacker.cpp)
target_include_directories(natives_java_attacker PRIVATE ${JNI_INCLUDE_DIRS})

set(TESSALINE_JAR_CASES
    jar_entries natives_default_input command_empty_folder copy_removed library_property library_path
    library_path_refused native_that_cannot_load corrupt_native unknown_platform tmpdir_refused race
    stale_copies planted_temporary_names special_inputs readme_program module_path jlink_image
    host_jar)
foreach(case IN LISTS TESSALINE_JAR_CASES)
  add_test(NAME natives_java.${case}
           COMMAND ${TESSALINE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/natives_java/check.py ${case}
                   --java ${Java_JAVA_EXECUTABLE} --javac ${Java_JAVAC_EXECUTABLE}
                   --jar ${TESSALINE_JAR} --host-jar ${TESSALINE_HOST_CLASS_JAR}
                   --natives ${TESSALINE_JAR_NATIVES} --version ${PROJECT_VERSION}
                   --modular ${CMAKE_CURRENT_SOURCE_DIR}/natives_java/modular
                   --jar-tool ${Java_JAR_EXECUTABLE} --jlink ${TESSALINE_JLINK}
                   --library $<TARGET_FILE:TessalineInterface>
                   --libdir $<TARGET_FILE_DIR:TessalineInterface>
                   --fixtures ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/entry
                   --sample ${PROJECT_SOURCE_DIR}/samples/eyemon_sample.txt
                   --readme ${PROJECT_SOURCE_DIR}/README.md --work ${TESSALINE_JAVA_SCRATCH}
                   --attacker $<TARGET_FILE:natives_java_attacker>
                   --default-input-linux ${TESSALINE_DEFAULT_INPUT_LINUX}
                   "--default-input-windows=${TESSALINE_DEFAULT_INPUT_WINDOWS}"
                   --build-sample ${TESSALINE_TEST_DEFAULT_INPUT})
  set_tests_properties(natives_java.${case} PROPERTIES TIMEOUT 300 SKIP_REGULAR_EXPRESSION "SKIPPED: ")
endforeach()

# The JUnit tests, compiled against the host's classes and JUnit's API.
set(TESSALINE_JUNIT_CLASSES AnalysisTest AnalysisErrorTest EyeMonitorTest InputCheckTest WarningsTest
    NativeLoaderTest LoaderClassLoadersTest)
# The library's error table, written from platform/Result.h for the tests that hold AnalysisError
# and the README to it.
set(library_errors "${CMAKE_CURRENT_BINARY_DIR}/natives_java/tessaline/LibraryErrors.java")
add_custom_command(OUTPUT "${library_errors}"
                   COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/natives_java/tessaline"
                   COMMAND tessaline_answer_layout errors "${library_errors}"
                   DEPENDS tessaline_answer_layout
                   COMMENT "Writing tessaline/LibraryErrors.java from platform/Result.h"
                   VERBATIM)
set(junit_sources "${library_errors}")
foreach(class IN LISTS TESSALINE_JUNIT_CLASSES)
  list(APPEND junit_sources ${CMAKE_CURRENT_SOURCE_DIR}/natives_java/tessaline/${class}.java)
endforeach()
add_jar(tessaline_junit_tests SOURCES ${junit_sources}
        INCLUDE_JARS tessaline_host ${TESSALINE_JUNIT_CONSOLE} OUTPUT_NAME TessalineJUnitTests)
add_dependencies(tessaline_junit_tests tessaline_jar)
get_target_property(junit_tests_jar tessaline_junit_tests JAR_FILE)
foreach(class IN LISTS TESSALINE_JUNIT_CLASSES)
  add_test(NAME natives_java.junit.${class}
           COMMAND ${Java_JAVA_EXECUTABLE} -Djava.io.tmpdir=${TESSALINE_JAVA_SCRATCH}/tmp
                   -Dtessaline.test.fixtures=${CMAKE_CURRENT_SOURCE_DIR}/fixtures/entry
                   -Dtessaline.test.jar=${TESSALINE_HOST_CLASS_JAR}
                   -Dtessaline.test.library=$<TARGET_FILE:TessalineInterface>
                   -Dtessaline.test.readme=${PROJECT_SOURCE_DIR}/README.md
                   -jar ${TESSALINE_JUNIT_CONSOLE} --disable-banner --disable-ansi-colors --details=tree
                   --fail-if-no-tests --class-path ${junit_tests_jar}:${TESSALINE_JAR}
                   --select-class tessaline.${class})
  set_tests_properties(natives_java.junit.${class} PROPERTIES TIMEOUT 120 ENVIRONMENT "TZ=UTC")
endforeach()
