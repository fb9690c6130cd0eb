# tests/entry_typed.cmake
#
# The typed API and the command's --json in a real JVM (tests/entry_typed/check.py, one CTest test per
# case): each call gives what it gives in a fresh JVM, whatever calls came before, through either entry;
# every error raised inside the library is an AnalysisException after which the JVM and the library go
# on, and many failing calls leak neither memory nor file descriptors; the command's JSON holds what the
# typed API holds, and the README documents it truly; the best marker and the caption of every picture,
# read with Pillow, show the typed best setting.
#
# The errors of memory come from TessalineInterfaceHooked, a build of the real entry points over the
# core with natives more: TessalineHook.failAllocations, that sets the canvas's allocation hook, and
# the leak check's counts of live allocations and JNI global references (LiveCounts.cpp). It is a
# test program's library: nothing ships it and the jar does not carry it.

find_package(Java ${TESSALINE_JAVA_RELEASE} REQUIRED COMPONENTS Runtime Development)
include(UseJava)
find_program(TESSALINE_PIL_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

add_library(TessalineInterfaceHooked SHARED ${PROJECT_SOURCE_DIR}/${TESSALINE_JNI_SOURCE}
            ${CMAKE_CURRENT_SOURCE_DIR}/entry_typed/TessalineHook.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/entry_typed/LiveCounts.cpp
            ${PROJECT_SOURCE_DIR}/${TESSALINE_GLIBC_FLOOR_SOURCE})
target_include_directories(TessalineInterfaceHooked PRIVATE ${JNI_INCLUDE_DIRS})
target_link_libraries(TessalineInterfaceHooked PRIVATE tessaline_core ${CMAKE_DL_LIBS})
# Every allocation of the library and of the C++ runtime linked into it goes through LiveCounts.cpp.
target_link_options(TessalineInterfaceHooked PRIVATE ${TESSALINE_LINUX_NATIVE_LINK_OPTIONS}
                    -Wl,--wrap=malloc -Wl,--wrap=calloc -Wl,--wrap=realloc -Wl,--wrap=free)

add_executable(entry_typed_caption ${CMAKE_CURRENT_SOURCE_DIR}/entry_typed/CaptionStrip.cpp)
target_link_libraries(entry_typed_caption PRIVATE tessaline_core)

add_jar(entry_typed_calls SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/entry_typed/TypedCalls.java
        ${CMAKE_CURRENT_SOURCE_DIR}/entry_typed/TessalineHook.java
        INCLUDE_JARS tessaline_host OUTPUT_NAME TypedCalls)
add_dependencies(entry_typed_calls TessalineInterfaceHooked entry_typed_caption)

# The leak check's calls, and the call after which its first counts are taken; the sanitized build,
# slower, makes fewer.
set(leak_options --leak-calls 10000 --leak-checkpoint 1000)
if(TESSALINE_SANITIZER_RUNTIME)
  set(leak_options --leak-calls 600 --leak-checkpoint 100)
endif()

set(TESSALINE_TYPED_CASES
    fresh_each_call errors leak command_json require_radius best_marker_sample
    best_marker_generated readme_json)
foreach(case IN LISTS TESSALINE_TYPED_CASES)
  add_test(NAME entry_typed.${case}
           COMMAND ${TESSALINE_PIL_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/entry_typed/check.py ${case}
                   --java ${Java_JAVA_EXECUTABLE}
                   --host-jar $<TARGET_PROPERTY:tessaline_host,JAR_FILE>
                   --calls-jar $<TARGET_PROPERTY:entry_typed_calls,JAR_FILE>
                   --libdir $<TARGET_FILE_DIR:TessalineInterface>
                   --hooked $<TARGET_FILE:TessalineInterfaceHooked>
                   --caption $<TARGET_FILE:entry_typed_caption>
                   --fixtures ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/entry
                   --sample ${PROJECT_SOURCE_DIR}/samples/eyemon_sample.txt
                   --readme ${PROJECT_SOURCE_DIR}/README.md
                   --work ${TESSALINE_TEST_SCRATCH}/entry_typed ${leak_options})
  set_tests_properties(entry_typed.${case} PROPERTIES TIMEOUT 300)
endforeach()
