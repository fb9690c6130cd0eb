# tests/windows_wine.cmake
#
# The 32-bit Windows build, tested on this machine. windows_build cross-compiles TessalineInterface.dll
# and the Windows test host into <build>/win32, windows_wine_prefix prepares a Wine prefix in the build
# tree; then the DLL's export and import tables are checked, its entry point is called under Wine on
# fixture files, and its pictures are compared byte for byte with those of the Linux build.

find_program(TESSALINE_WINE wine REQUIRED)
find_program(TESSALINE_WINEBOOT wineboot REQUIRED)
find_program(TESSALINE_MINGW_OBJDUMP i686-w64-mingw32-objdump REQUIRED)
find_program(TESSALINE_MINGW_CXX i686-w64-mingw32-g++-win32 REQUIRED)

set(TESSALINE_WIN32_BUILD "${CMAKE_BINARY_DIR}/win32")
set(TESSALINE_WIN32_DLL "${TESSALINE_WIN32_BUILD}/TessalineInterface.dll")
set(TESSALINE_WIN32_HOST "${TESSALINE_WIN32_BUILD}/tests/windows/WineHost.exe")
set(TESSALINE_WINDOWS_SCRATCH "${TESSALINE_TEST_SCRATCH}/windows")
set(TESSALINE_WINDOWS_SCRIPTS "${CMAKE_CURRENT_SOURCE_DIR}/windows")
set(TESSALINE_WINDOWS_FIXTURES "${CMAKE_CURRENT_SOURCE_DIR}/fixtures/windows")
# Wine's prefix lives in the build tree, is made once, and says nothing unless something fails; the
# date labels of both builds are read in one time zone.
set(TESSALINE_WINE_ENVIRONMENT
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml="
    "TZ=UTC")

# The Linux side of the comparison and the generator of its input, built with the Linux build.
add_executable(GenEyeMonitor windows/GenEyeMonitor.cpp)
add_executable(LinuxRun windows/LinuxRun.cpp)
target_link_libraries(LinuxRun PRIVATE tessaline_core)

cmake_host_system_information(RESULT TESSALINE_CORES QUERY NUMBER_OF_LOGICAL_CORES)
add_test(NAME windows_build
         COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
                 -DBUILD_DIR=${TESSALINE_WIN32_BUILD} -DJOBS=${TESSALINE_CORES}
                 -P ${TESSALINE_WINDOWS_SCRIPTS}/CrossBuild.cmake)
set_tests_properties(windows_build PROPERTIES FIXTURES_SETUP windows_dll TIMEOUT 600)

add_test(NAME windows_wine_prefix
         COMMAND ${CMAKE_COMMAND} -DWINEBOOT=${TESSALINE_WINEBOOT}
                 -P ${TESSALINE_WINDOWS_SCRIPTS}/WinePrefix.cmake)
set_tests_properties(windows_wine_prefix PROPERTIES FIXTURES_SETUP windows_wine TIMEOUT 180
                     ENVIRONMENT "${TESSALINE_WINE_ENVIRONMENT}")

add_test(NAME windows_dll_tables
         COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${TESSALINE_MINGW_OBJDUMP} -DDLL=${TESSALINE_WIN32_DLL}
                 -P ${TESSALINE_WINDOWS_SCRIPTS}/CheckDll.cmake)
set_tests_properties(windows_dll_tables PROPERTIES FIXTURES_REQUIRED windows_dll TIMEOUT 60)

# One call case under Wine: the input fixture (or none), its line ending and folder, the path the host
# passes, the number of calls in one process, the plot mode, the exit status, the expected result text
# (or error line) and the pictures left behind.
function(tessaline_wine_call name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "INPUT;ENDING;FOLDER;PATH;CALLS;MODE;EXIT;EXPECT;PICTURES"
                        "")
  set(input "")
  if(arg_INPUT)
    set(input "${TESSALINE_WINDOWS_FIXTURES}/${arg_INPUT}")
  endif()
  add_test(NAME windows_call_${name}
           COMMAND ${CMAKE_COMMAND} -DWINE=${TESSALINE_WINE} -DHOST=${TESSALINE_WIN32_HOST}
                   -DDLL=${TESSALINE_WIN32_DLL} -DWORK=${TESSALINE_WINDOWS_SCRATCH}/call_${name}
                   -DINPUT=${input} -DENDING=${arg_ENDING} -DFOLDER=${arg_FOLDER}
                   -DPATH=${arg_PATH} -DCALLS=${arg_CALLS} -DMODE=${arg_MODE} -DEXIT=${arg_EXIT}
                   -DEXPECT=${arg_EXPECT} -DPICTURES=${arg_PICTURES}
                   -P ${TESSALINE_WINDOWS_SCRIPTS}/WineCall.cmake)
  set_tests_properties(windows_call_${name} PROPERTIES FIXTURES_REQUIRED "windows_dll;windows_wine"
                       TIMEOUT 120 ENVIRONMENT "${TESSALINE_WINE_ENVIRONMENT}")
endfunction()

set(small_summary "CM: 0-15, C1: 0-15, C2: 0-3\nAt0:3-7, Bo0:1-3\n")
tessaline_wine_call(lf INPUT small.txt ENDING lf FOLDER . PATH small.txt CALLS 1 MODE 0 EXIT 0
                    EXPECT "${small_summary}small_att_Lane0.bmp\n" PICTURES small_att_Lane0.bmp)
# Text-mode reading hands the parser the same lines whatever the line ending.
tessaline_wine_call(crlf INPUT small.txt ENDING crlf FOLDER . PATH small.txt CALLS 1 MODE 2 EXIT 0
                    EXPECT "${small_summary}small_lnerr_Lane0.bmp\n" PICTURES small_lnerr_Lane0.bmp)
# Only "/" separates the base name, but Windows itself takes the backslash as a folder separator.
tessaline_wine_call(backslash INPUT small.txt ENDING crlf FOLDER sub PATH "sub\\small.txt" CALLS 1
                    MODE 1 EXIT 0 EXPECT "${small_summary}sub\\small_boost_Lane0.bmp\n"
                    PICTURES sub/small_boost_Lane0.bmp)
# The second call replaces the picture of the first.
tessaline_wine_call(twice INPUT small.txt ENDING lf FOLDER . PATH small.txt CALLS 2 MODE 0 EXIT 0
                    EXPECT "${small_summary}small_att_Lane0.bmp\n${small_summary}small_att_Lane0.bmp\n"
                    PICTURES small_att_Lane0.bmp)
tessaline_wine_call(missing_input FOLDER . PATH missing.txt CALLS 1 MODE 0 EXIT 1
                    EXPECT "ERROR: Unable to open Eye Monitor file: missing.txt")
tessaline_wine_call(no_data INPUT header_only.txt ENDING crlf FOLDER . PATH header_only.txt CALLS 1
                    MODE 0 EXIT 1 EXPECT "ERROR: No data to process: header_only.txt")

# One comparison of the two builds: generator seed, rows per setting (3 draws in repeat mode), line
# ending, axis selectors (column, row, block) and plot mode.
function(tessaline_windows_compare name seed rows ending selectors mode)
  add_test(NAME windows_same_pictures_${name}
           COMMAND ${CMAKE_COMMAND} -DGENERATOR=$<TARGET_FILE:GenEyeMonitor>
                   -DLINUX_RUN=$<TARGET_FILE:LinuxRun> -DWINE=${TESSALINE_WINE}
                   -DHOST=${TESSALINE_WIN32_HOST} -DDLL=${TESSALINE_WIN32_DLL}
                   -DWORK=${TESSALINE_WINDOWS_SCRATCH}/same_${name} -DSEED=${seed} -DROWS=${rows}
                   -DENDING=${ending} -DSELECTORS=${selectors} -DMODE=${mode}
                   -P ${TESSALINE_WINDOWS_SCRIPTS}/ComparePictures.cmake)
  set_tests_properties(windows_same_pictures_${name} PROPERTIES
                       FIXTURES_REQUIRED "windows_dll;windows_wine" TIMEOUT 120
                       ENVIRONMENT "${TESSALINE_WINE_ENVIRONMENT}")
endfunction()

tessaline_windows_compare(attenuation 11 1 lf "1,0,2" 0)
tessaline_windows_compare(boost_crlf 12 1 crlf "1,0,2" 1)
tessaline_windows_compare(errors_swapped_axes 13 1 crlf "0,1,2" 2)
tessaline_windows_compare(repeat_mode 14 3 crlf "1,0,2" 2)
