# tests/cross/WinePrefix.cmake
#
# Creates the Wine prefix that Windows tests run in, once: a prefix that already holds its registry is
# kept. Wine's output is shown only when the creation fails. The caller's environment names the prefix
# (WINEPREFIX) and its kind where it is not Wine's default (WINEARCH), and keeps Wine quiet (WINEDEBUG,
# WINEDLLOVERRIDES).
#
#   cmake -DWINE=<Wine's loader: wine or wine64> -P WinePrefix.cmake

if(EXISTS "$ENV{WINEPREFIX}/system.reg")
  return()
endif()
execute_process(COMMAND ${WINE} wineboot --init TIMEOUT 120
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "wineboot failed (${status}):\n${output}")
endif()
