# tests/hardening_soak.cmake
#
# The soak test: a few hundred calls of the library in one JVM through the host class Tessaline, with
# identical results for identical inputs and resident memory that stays flat. TESSALINE_SOAK_CALLS in
# the environment of the test run makes it the long form, e.g.
#   TESSALINE_SOAK_CALLS=2000 ctest --test-dir build -R hardening_soak --output-on-failure
# In the sanitized build the memory check is off: the sanitizer's allocator keeps freed memory aside.

find_package(Java ${TESSALINE_JAVA_RELEASE} REQUIRED COMPONENTS Development Runtime)
include(UseJava)

add_jar(tessaline_soak SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/hardening/soak/TessalineSoak.java
        INCLUDE_JARS tessaline_host OUTPUT_NAME TessalineSoak)
add_dependencies(tessaline_soak tessaline_host TessalineInterface)
get_target_property(TESSALINE_HOST_JAR tessaline_host JAR_FILE)
get_target_property(TESSALINE_SOAK_JAR tessaline_soak JAR_FILE)

set(TESSALINE_SOAK_CALLS 600)  # the short form
set(soak_memory_check "")
if(TESSALINE_SANITIZER_RUNTIME)
  set(soak_memory_check "--no-memory-check")
endif()
# A fixed heap, touched from the start, and only the first-tier compiler (the optimising one holds tens
# of MiB of scratch memory for a while when it sets in), so that the resident size shows the library's
# memory and not the JVM's.
add_test(NAME hardening_soak
         COMMAND ${Java_JAVA_EXECUTABLE} -Xms128m -Xmx128m -XX:+AlwaysPreTouch -XX:+UseSerialGC
                 -XX:TieredStopAtLevel=1
                 -Djava.library.path=$<TARGET_FILE_DIR:TessalineInterface>
                 -cp "${TESSALINE_HOST_JAR}:${TESSALINE_SOAK_JAR}" TessalineSoak
                 ${TESSALINE_TEST_SCRATCH}/soak ${TESSALINE_SOAK_CALLS} ${soak_memory_check})
set_tests_properties(hardening_soak PROPERTIES TIMEOUT 1200)
