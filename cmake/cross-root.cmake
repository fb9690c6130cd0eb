# cmake/cross-root.cmake
#
# Included by every cross toolchain file once it has set CMAKE_FIND_ROOT_PATH to its toolchain's
# root: libraries, headers and packages are found there only, programs (javac, wine, qemu) on the
# build machine.

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
