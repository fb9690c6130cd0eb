# tests/cross/ComparePictures.cmake
#
# Shows that a cross build and this machine's Linux build turn the same eye-monitor file into the same
# pictures, byte for byte, and the same result text. A seeded file is generated, copied into a folder
# for each build with one fixed modification time, and run there by the Linux driver and, under the
# cross build's runner (Wine or qemu), by its test host. Where two pictures differ, the first differing
# pixel is named (SameFiles.cmake).
#
#   cmake -DGENERATOR=<GenEyeMonitor> -DLINUX_RUN=<LinuxRun> -DRUNNER=<wine, wine64 or qemu-aarch64>
#         -DHOST=<NativeHost> -DLIBRARY=<the cross-built library> -DWORK=<folder> -DSEED=<n>
#         -DROWS=<rows per setting> -DENDING=<lf|crlf> -DSELECTORS=<column,row,block>
#         -DMODE=<plot mode> -P ComparePictures.cmake
#
# The caller's environment holds what the runner needs (WINEPREFIX and WINEDEBUG, or QEMU_LD_PREFIX)
# and TZ: both runs read the date label in the same time zone.

include(${CMAKE_CURRENT_LIST_DIR}/SameFiles.cmake)

set(input eyemon.txt)
set(mtime "2021-03-05 23:30:00 UTC")
string(REPLACE "," ";" selectors "${SELECTORS}")

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/linux" "${WORK}/cross")
execute_process(COMMAND ${GENERATOR} ${SEED} ${ROWS} ${ENDING} "${WORK}/linux/${input}"
                COMMAND_ERROR_IS_FATAL ANY)
file(COPY_FILE "${WORK}/linux/${input}" "${WORK}/cross/${input}")
execute_process(COMMAND touch -d "${mtime}" "${WORK}/linux/${input}" "${WORK}/cross/${input}"
                COMMAND_ERROR_IS_FATAL ANY)

execute_process(COMMAND ${LINUX_RUN} 1 1 ${input} unused ${selectors} ${MODE}
                WORKING_DIRECTORY "${WORK}/linux" TIMEOUT 60
                RESULT_VARIABLE status OUTPUT_VARIABLE linux_text ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the Linux run failed (${status}):\n${errors}")
endif()
execute_process(COMMAND ${RUNNER} ${HOST} ${LIBRARY} 1 1 ${input} unused ${selectors} ${MODE}
                WORKING_DIRECTORY "${WORK}/cross" TIMEOUT 60
                RESULT_VARIABLE status OUTPUT_VARIABLE cross_text ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the cross run failed (${status}):\n${errors}")
endif()

set(faults "")
if(NOT cross_text STREQUAL linux_text)
  string(APPEND faults "\nresult texts differ:\nLinux:\n${linux_text}\nCross:\n${cross_text}")
endif()

tessaline_compare_folders("${WORK}/linux" Linux "${WORK}/cross" cross faults linux_pictures)
list(REMOVE_ITEM linux_pictures ${input})
if(linux_pictures STREQUAL "")
  string(APPEND faults "\nno picture was written")
endif()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "seed ${SEED}, ${ROWS} row(s) per setting, ${ENDING}, selectors ${SELECTORS}, "
                      "mode ${MODE}:${faults}")
endif()
