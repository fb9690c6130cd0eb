# tests/aarch64_qemu.cmake
#
# The Linux aarch64 native, tested on this machine under qemu-aarch64 with the cross toolchain's C
# library (tests/cross has the scripts and the test host). aarch64_build cross-compiles
# libTessalineInterface.so and the test host into its folder; then its entry point is called on
# fixture files and its pictures are compared byte for byte with those of this machine's build.
# Its dynamic tables are checked with the other Linux native's (tests/natives_linux.cmake).
if(NOT TESSALINE_ALL_NATIVES)
  return()
endif()
include(${CMAKE_CURRENT_SOURCE_DIR}/cross/CrossTests.cmake)

find_program(TESSALINE_QEMU_AARCH64 qemu-aarch64 REQUIRED)
# The sysroot of the cross toolchain (cmake/aarch64-linux-gnu.cmake) holds the C library and the
# loader that the native and the host run with.
set(TESSALINE_AARCH64_SYSROOT /usr/aarch64-linux-gnu)

tessaline_cross_platform(linux-aarch64 PREFIX aarch64 RUNNER ${TESSALINE_QEMU_AARCH64}
                         ENVIRONMENT "QEMU_LD_PREFIX=${TESSALINE_AARCH64_SYSROOT}")
tessaline_cross_call_all(linux-aarch64)
tessaline_cross_compare_all(linux-aarch64)
