# cmake/mingw-i686.cmake
#
# Cross-compiles for 32-bit Windows with the MinGW-w64 compilers of the build machine. The win32
# threading variant is used for C and C++ alike: its runtime needs no threads library, so the DLL
# depends on nothing beyond the system's own KERNEL32.dll and msvcrt.dll.
#
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake && cmake --build build-win32

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86)

set(TESSALINE_MINGW_TRIPLET i686-w64-mingw32)
set(CMAKE_C_COMPILER ${TESSALINE_MINGW_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${TESSALINE_MINGW_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${TESSALINE_MINGW_TRIPLET}-windres)

# Libraries and headers come from the cross toolchain only; programs (javac, wine) from the build
# machine.
set(CMAKE_FIND_ROOT_PATH /usr/${TESSALINE_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
