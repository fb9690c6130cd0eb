# tests/platform_glibc.cmake
#
# The stand-ins that keep the Linux shared object loadable on older C libraries
# (platform/GlibcFloor.cpp), in a GoogleTest program of their own that links them and compares them with the C library's own
# functions, and that loads a small shared object linked like the native to show that its unwinder
# still catches exceptions. Whether the native asks for nothing newer of the C library is checked on
# the built natives (tests/natives_linux.cmake).
add_library(platform_throwing SHARED ${CMAKE_CURRENT_SOURCE_DIR}/platform/ThrowingLibrary.cpp
                                     ${PROJECT_SOURCE_DIR}/${TESSALINE_GLIBC_FLOOR_SOURCE})
target_link_options(platform_throwing PRIVATE ${TESSALINE_LINUX_NATIVE_LINK_OPTIONS})

add_executable(platform_glibc_tests ${CMAKE_CURRENT_SOURCE_DIR}/platform/test_glibc_floor.cpp
                                    ${PROJECT_SOURCE_DIR}/${TESSALINE_GLIBC_FLOOR_SOURCE})
target_link_libraries(platform_glibc_tests PRIVATE GTest::gtest GTest::gtest_main ${CMAKE_DL_LIBS})
target_compile_definitions(platform_glibc_tests PRIVATE
                           TESSALINE_THROWING_LIBRARY="$<TARGET_FILE:platform_throwing>")
add_dependencies(platform_glibc_tests platform_throwing)
gtest_discover_tests(platform_glibc_tests DISCOVERY_TIMEOUT 60)
