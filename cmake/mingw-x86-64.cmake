# cmake/mingw-x86-64.cmake
#
# Cross-compiles for 64-bit Windows with the MinGW-w64 compilers of the build machine
# (g++-mingw-w64-x86-64); the rest is shared with the 32-bit build in cmake/mingw.cmake.
#
#   cmake -S . -B build-win64 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-x86-64.cmake && cmake --build build-win64

set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(TESSALINE_MINGW_TRIPLET x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw.cmake)
