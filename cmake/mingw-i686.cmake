# cmake/mingw-i686.cmake
#
# Cross-compiles for 32-bit Windows with the MinGW-w64 compilers of the build machine
# (g++-mingw-w64-i686); the rest is shared with the 64-bit build in cmake/mingw.cmake.
#
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake && cmake --build build-win32

set(CMAKE_SYSTEM_PROCESSOR x86)
set(TESSALINE_MINGW_TRIPLET i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
