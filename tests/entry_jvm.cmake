# tests/entry_jvm.cmake
#
# The library in a real JVM: the command tessaline (the class Tessaline) and a test driver that makes
# several calls in one JVM, and one that calls from several threads at once, run the fixtures of
# tests/fixtures/entry and generated files; tests/entry_jvm/check.py checks
# the result texts, exit statuses, error lines and pictures (read with Pillow). One CTest test per case.

find_package(Java ${TESSALINE_JAVA_RELEASE} REQUIRED COMPONENTS Runtime Development)
include(UseJava)

add_jar(entry_jvm_calls SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/entry_jvm/TessalineCalls.java
        ${CMAKE_CURRENT_SOURCE_DIR}/entry_jvm/TessalineThreads.java INCLUDE_JARS tessaline_host OUTPUT_NAME TessalineCalls)

# The library these JVMs load: the natives' own, built and linked as the native is (the compiler's
# runtime inside, its symbols hidden), but for the built-in default input, which is the sample's copy
# in the build tree (tessaline_sample_input), so that the default input is read and painted here. The
# dynamic tables checked are those of the native itself.
add_library(entry_jvm_library SHARED ${PROJECT_SOURCE_DIR}/${TESSALINE_JNI_SOURCE}
            ${PROJECT_SOURCE_DIR}/${TESSALINE_GLIBC_FLOOR_SOURCE})
target_include_directories(entry_jvm_library PRIVATE ${JNI_INCLUDE_DIRS})
target_link_libraries(entry_jvm_library PRIVATE tessaline_sample_input tessaline_core)
target_link_options(entry_jvm_library PRIVATE ${TESSALINE_LINUX_NATIVE_LINK_OPTIONS})
set_target_properties(entry_jvm_library PROPERTIES OUTPUT_NAME TessalineInterface
                      LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/entry_jvm)

string(REPLACE ";" "," entry_points "${TESSALINE_ENTRY_POINTS}")
set(TESSALINE_JVM_CASES
    sample small small_att repeat carry_over second_text path_switch fatal command_line exports dependencies
    threads unicode_path no_exit_destructors)
foreach(case IN LISTS TESSALINE_JVM_CASES)
  add_test(NAME entry_jvm.${case}
           COMMAND ${TESSALINE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/entry_jvm/check.py ${case}
                   --java ${Java_JAVA_EXECUTABLE}
                   --host-jar $<TARGET_PROPERTY:tessaline_host,JAR_FILE>
                   --calls-jar $<TARGET_PROPERTY:entry_jvm_calls,JAR_FILE>
                   --libdir $<TARGET_FILE_DIR:entry_jvm_library>
                   --library $<TARGET_FILE:TessalineInterface>
                   --fixtures ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/entry
                   --work ${TESSALINE_TEST_SCRATCH}/entry_jvm
                   --default-input ${TESSALINE_TEST_DEFAULT_INPUT} --exports ${entry_points})
endforeach()
# These read or write the pictures of the built-in default input.
set_tests_properties(entry_jvm.sample entry_jvm.path_switch PROPERTIES
                     RESOURCE_LOCK tessaline_default_input)
