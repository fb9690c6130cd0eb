# tests/cross/WinePrefix.cmake
#
# Starts or stops the Wine prefix that Windows tests run in. Starting creates the prefix once (a
# prefix that already holds its registry is kept and only started; Wine's output is shown only when
# that fails) and keeps Wine's server for the prefix running until it is stopped, or for a minute after its
# last program at most, so that the calls of the tests do not each wait for a server to start.
# Stopping ends that server. The caller's environment names the prefix (WINEPREFIX) and its kind
# where it is not Wine's default (WINEARCH), and keeps Wine quiet (WINEDEBUG, WINEDLLOVERRIDES).
#
#   cmake -DWINE=<Wine's loader: wine or wine64> -DWINESERVER=<wineserver> -DACTION=<start|stop>
#         -P WinePrefix.cmake

if(ACTION STREQUAL "stop")
  # No server may be running any more; that is no failure.
  execute_process(COMMAND ${WINESERVER} -k INPUT_FILE /dev/null OUTPUT_FILE /dev/null
                  ERROR_FILE /dev/null)
  return()
endif()

# The server outlives this script: it must hold no pipe of it (nor of the test run), so Wine's
# programs write into a file of the prefix, shown when the creation fails.
# wineboot also starts the prefix's own services, which outlive it too: were they started by the first
# test's program instead, they would hold that test's pipes open until its timeout. A prefix that
# holds its registry already is only started, not made again.
set(log "$ENV{WINEPREFIX}.log")
set(boot wineboot)
if(NOT EXISTS "$ENV{WINEPREFIX}/system.reg")
  set(boot wineboot --init)
endif()
execute_process(COMMAND ${WINE} ${boot} TIMEOUT 120 RESULT_VARIABLE status
                INPUT_FILE /dev/null OUTPUT_FILE ${log} ERROR_FILE ${log})
if(NOT status EQUAL 0)
  file(READ ${log} output)
  message(FATAL_ERROR "wineboot failed (${status}):\n${output}")
endif()
# A server that runs already (the one wineboot started) is told to stay, or a new one starts.
execute_process(COMMAND ${WINESERVER} -p60 INPUT_FILE /dev/null OUTPUT_FILE /dev/null
                ERROR_FILE /dev/null)
