# cmake/mingw.cmake
#
# What both Windows cross builds share, included by cmake/mingw-i686.cmake and
# cmake/mingw-x86-64.cmake once they have named the compilers' triplet and the processor. The win32
# threading variant is used for C and C++ alike: its runtime needs no threads library, so the DLL
# depends on nothing beyond the system's own KERNEL32.dll and msvcrt.dll.

set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${TESSALINE_MINGW_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${TESSALINE_MINGW_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${TESSALINE_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${TESSALINE_MINGW_TRIPLET})
include(${CMAKE_CURRENT_LIST_DIR}/cross-root.cmake)
