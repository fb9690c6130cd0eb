# tests/windows/WinePrefix.cmake
#
# Creates the Wine prefix the Windows tests run in, once: a prefix that already holds its registry is
# kept. Wine's output is shown only when the creation fails. The caller's environment names the prefix
# (WINEPREFIX) and keeps Wine quiet (WINEDEBUG, WINEDLLOVERRIDES).
#
#   cmake -DWINEBOOT=<wineboot> -P WinePrefix.cmake

if(EXISTS "$ENV{WINEPREFIX}/system.reg")
  return()
endif()
execute_process(COMMAND ${WINEBOOT} --init TIMEOUT 120
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "wineboot failed (${status}):\n${output}")
endif()
