# tests/windows_wine.cmake
#
# The Windows natives, 32-bit and 64-bit, tested on this machine under Wine (tests/cross has the
# scripts and the test host). For each, <prefix>_build cross-compiles TessalineInterface.dll and the
# test host into its folder, <prefix>_wine_prefix prepares a Wine prefix of its own in the build tree
# and keeps its server running until <prefix>_wine_stop; then the DLL's export and import tables are
# checked, its entry point is called under Wine on fixture files, its pictures are compared byte
# for byte with those of the Linux build, and the platform layer's fault table runs on its Windows
# implementations (FaultHost). The 32-bit tests are named windows_*, the 64-bit ones
# windows_x64_*.
if(NOT TESSALINE_ALL_NATIVES)
  return()
endif()
include(${CMAKE_CURRENT_SOURCE_DIR}/cross/CrossTests.cmake)

find_program(TESSALINE_WINE wine REQUIRED)
find_program(TESSALINE_WINESERVER wineserver REQUIRED)
# The 64-bit loader, which Debian keeps beside Wine's other programs.
find_program(TESSALINE_WINE64 wine64 PATHS /usr/lib/wine REQUIRED)

# Each Windows platform of the natives (cmake/Natives.cmake): its test prefix, Wine's loader for it, its
# Wine prefix, the kind of prefix (a 64-bit one runs 32-bit programs too, so the 32-bit tests take what
# Wine makes by default), the objdump that reads the DLL and the names it exports.
set(prefix_windows-x86 windows)
set(loader_windows-x86 ${TESSALINE_WINE})
set(wineprefix_windows-x86 "${CMAKE_BINARY_DIR}/wineprefix")
set(winearch_windows-x86 "")
set(objdump_windows-x86 i686-w64-mingw32-objdump)
string(REPLACE ";" "," exports_windows-x86 "${TESSALINE_ENTRY_POINTS};${TESSALINE_STDCALL_ENTRY_POINTS}")
set(prefix_windows-x86-64 windows_x64)
set(loader_windows-x86-64 ${TESSALINE_WINE64})
set(wineprefix_windows-x86-64 "${CMAKE_BINARY_DIR}/wineprefix64")
set(winearch_windows-x86-64 "WINEARCH=win64")
set(objdump_windows-x86-64 x86_64-w64-mingw32-objdump)
string(REPLACE ";" "," exports_windows-x86-64 "${TESSALINE_ENTRY_POINTS}")

tessaline_native_family(windows- prefix_ platforms)
foreach(platform IN LISTS platforms)
  set(prefix ${prefix_${platform}})
  find_program(TESSALINE_OBJDUMP_${platform} ${objdump_${platform}} REQUIRED)
  # Wine's prefix lives in the build tree, is made once, and says nothing unless something fails.
  set(environment "WINEPREFIX=${wineprefix_${platform}}" ${winearch_${platform}} "WINEDEBUG=-all"
                  "WINEDLLOVERRIDES=mscoree,mshtml=")
  tessaline_cross_platform(${platform} PREFIX ${prefix} RUNNER ${loader_${platform}}
                           ENVIRONMENT ${environment} PROGRAMS FaultHost)

  add_test(NAME ${prefix}_wine_prefix
           COMMAND ${CMAKE_COMMAND} -DWINE=${loader_${platform}} -DWINESERVER=${TESSALINE_WINESERVER}
                   -DACTION=start -P ${TESSALINE_CROSS_SCRIPTS}/WinePrefix.cmake)
  set_tests_properties(${prefix}_wine_prefix PROPERTIES FIXTURES_SETUP ${prefix}_wine TIMEOUT 180
                       ENVIRONMENT "${environment}")
  add_test(NAME ${prefix}_wine_stop
           COMMAND ${CMAKE_COMMAND} -DWINESERVER=${TESSALINE_WINESERVER} -DACTION=stop
                   -P ${TESSALINE_CROSS_SCRIPTS}/WinePrefix.cmake)
  set_tests_properties(${prefix}_wine_stop PROPERTIES FIXTURES_CLEANUP ${prefix}_wine TIMEOUT 60
                       ENVIRONMENT "${environment}")

  add_test(NAME ${prefix}_dll_tables
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${TESSALINE_OBJDUMP_${platform}}
                   -DDLL=${TESSALINE_CROSS_LIBRARY_${platform}} -DEXPORTS=${exports_${platform}}
                   -P ${TESSALINE_CROSS_SCRIPTS}/CheckDll.cmake)
  set_tests_properties(${prefix}_dll_tables PROPERTIES FIXTURES_REQUIRED ${prefix}_native
                       TIMEOUT 60)

  tessaline_cross_call_all(${platform} ${prefix}_wine)
  # Only "/" separates the base name, but Windows itself takes the backslash as a folder separator.
  tessaline_cross_call(${platform} backslash INPUT small.txt ENDING crlf FOLDER sub
                       PATH "sub\\small.txt" CALLS 1 MODE 1 EXIT 0
                       EXPECT "CM: 0-15, C1: 0-15, C2: 0-3\nAt0:3-7, Bo0:1-3\nsub\\small_boost_Lane0.bmp\n"
                       PICTURES sub/small_boost_Lane0.bmp FIXTURES ${prefix}_wine)
  tessaline_cross_compare_all(${platform} ${prefix}_wine)
  tessaline_cross_faults(${platform} ${prefix}_wine)
endforeach()
