# cmake/aarch64-linux-gnu.cmake
#
# Cross-compiles for Linux on 64-bit ARM with the build machine's g++-aarch64-linux-gnu. Its C
# library and headers come from the cross toolchain's sysroot; programs run there under qemu-aarch64
# with that sysroot as the loader's prefix (qemu-aarch64 -L /usr/aarch64-linux-gnu PROGRAM).
#
#   cmake -S . -B build-arm64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake && cmake --build build-arm64

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(TESSALINE_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${TESSALINE_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${TESSALINE_CROSS_TRIPLET}-g++)

# The sysroot the programs of this build run against, under qemu-aarch64.
set(TESSALINE_CROSS_SYSROOT /usr/${TESSALINE_CROSS_TRIPLET})

set(CMAKE_FIND_ROOT_PATH ${TESSALINE_CROSS_SYSROOT})
include(${CMAKE_CURRENT_LIST_DIR}/cross-root.cmake)
