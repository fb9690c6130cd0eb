# tests/cross/CompareTyped.cmake
#
# Shows that the typed entry (tessaline.NativeAnalysis.run) of a cross build reports failing calls and
# goes on after them in the same process exactly as this machine's build does. One test host process
# makes five typed calls in a row: on a missing input; on a file of a four-lane header and no data; on
# a copy of a seeded four-lane file whose lane 1 picture path is taken by a folder (it writes lane 0's
# picture first); then on a small one-lane file and on the seeded file itself. The first three must
# report their error number and detail; the output of all five (each call's error, text and answer)
# and every file left must equal those of the same calls through the same test host built for this
# machine and loading its own native; and each of the last two calls must give the text, answer and
# pictures of the same call in a fresh process.
#
#   cmake -DGENERATOR=<GenEyeMonitor> -DLINUX_HOST=<LinuxNativeHost> -DLINUX_LIBRARY=<this build's
#         library> -DRUNNER=<wine, wine64 or qemu-aarch64> -DHOST=<NativeHost> -DLIBRARY=<the
#         cross-built library> -DSMALL=<the small one-lane file> -DWORK=<folder> -DSEED=<n>
#         -DENDING=<lf|crlf> -DSELECTORS=<column,row,block> -DMODE=<plot mode> -P CompareTyped.cmake
#
# The caller's environment holds what the runner needs (WINEPREFIX and WINEDEBUG, or QEMU_LD_PREFIX)
# and TZ: all runs read the date label in the same time zone.

include(${CMAKE_CURRENT_LIST_DIR}/SameFiles.cmake)

set(mtime "2021-03-05 23:30:00 UTC")
string(REPLACE "," ";" selectors "${SELECTORS}")
set(tags att boost lnerr)
list(GET tags ${MODE} tag)
set(blocked "blocked_${tag}_Lane1.bmp")
set(inputs missing.txt nodata.txt blocked.txt small.txt eyemon.txt)
# What each call must report: the error (the numbers of platform/Result.h's RunError) with its detail,
# or 0 for a good call, which is compared with a fresh call instead.
set(expected_errors "1\nmissing.txt" "4\nnodata.txt" "10\n${blocked}" "0\n" "0\n")
set(good_calls 4 5)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/linux" "${WORK}/cross" "${WORK}/fresh4" "${WORK}/fresh5")
execute_process(COMMAND ${GENERATOR} ${SEED} 1 ${ENDING} "${WORK}/eyemon.txt"
                COMMAND_ERROR_IS_FATAL ANY)
file(STRINGS "${WORK}/eyemon.txt" header LIMIT_COUNT 1)
string(REPLACE "\r" "" header "${header}")
foreach(side linux cross)
  set(folder "${WORK}/${side}")
  file(COPY_FILE "${WORK}/eyemon.txt" "${folder}/eyemon.txt")
  file(COPY_FILE "${WORK}/eyemon.txt" "${folder}/blocked.txt")
  file(COPY_FILE "${SMALL}" "${folder}/small.txt")
  file(WRITE "${folder}/nodata.txt" "${header}\n")
  file(MAKE_DIRECTORY "${folder}/${blocked}")
endforeach()
file(COPY_FILE "${SMALL}" "${WORK}/fresh4/small.txt")
file(COPY_FILE "${WORK}/eyemon.txt" "${WORK}/fresh5/eyemon.txt")
file(GLOB_RECURSE inputs_made "${WORK}/*.txt")
execute_process(COMMAND touch -d "${mtime}" ${inputs_made} COMMAND_ERROR_IS_FATAL ANY)

# Makes the typed calls on files (comma-separated) in folder with the host command that follows
# out_var; returns the host's output in out_var.
function(typed_calls folder files out_var)
  string(REPLACE "," ";" files "${files}")
  execute_process(COMMAND ${ARGN} typed ${selectors} ${MODE} ${files}
                  WORKING_DIRECTORY "${folder}" TIMEOUT 60
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "typed calls in ${folder} failed (${status}):\n${errors}")
  endif()
  if(NOT errors STREQUAL "")
    message(FATAL_ERROR "typed calls in ${folder} wrote on standard error:\n${errors}")
  endif()
  set(${out_var} "${output}" PARENT_SCOPE)
endfunction()

string(REPLACE ";" "," all_inputs "${inputs}")
typed_calls("${WORK}/linux" "${all_inputs}" linux_output ${LINUX_HOST} ${LINUX_LIBRARY})
typed_calls("${WORK}/cross" "${all_inputs}" cross_output ${RUNNER} ${HOST} ${LIBRARY})

set(faults "")
set(call 0)
foreach(expected IN LISTS expected_errors)
  math(EXPR call "${call} + 1")
  string(FIND "${cross_output}" "call ${call}: error ${expected}" at)
  if(at LESS 0)
    string(REPLACE "\n" ": " shown "${expected}")
    string(APPEND faults "\ncall ${call} did not report error ${shown}")
  endif()
endforeach()
if(NOT cross_output STREQUAL linux_output)
  string(APPEND faults "\nthe calls' output differs:\nLinux:\n${linux_output}\ncross:\n${cross_output}")
endif()

# Each good call against the same call in a fresh process, output and pictures.
foreach(call IN LISTS good_calls)
  math(EXPR index "${call} - 1")
  list(GET inputs ${index} input)
  typed_calls("${WORK}/fresh${call}" "${input}" fresh_output ${LINUX_HOST} ${LINUX_LIBRARY})
  math(EXPR next "${call} + 1")
  string(FIND "${cross_output}" "call ${call}: " start)
  string(FIND "${cross_output}" "call ${next}: " end)
  set(this_call "")
  if(start GREATER_EQUAL 0)
    if(end LESS 0)
      string(SUBSTRING "${cross_output}" ${start} -1 this_call)
    else()
      math(EXPR length "${end} - ${start}")
      string(SUBSTRING "${cross_output}" ${start} ${length} this_call)
    endif()
    string(REPLACE "call ${call}: " "call 1: " this_call "${this_call}")
  endif()
  if(NOT this_call STREQUAL fresh_output)
    string(APPEND faults "\ncall ${call} (${input}) differs from a fresh call:\n"
                         "after the others:\n${this_call}\nfresh:\n${fresh_output}")
  endif()
  file(GLOB fresh_files RELATIVE "${WORK}/fresh${call}" "${WORK}/fresh${call}/*")
  foreach(name IN LISTS fresh_files)
    file(READ "${WORK}/fresh${call}/${name}" fresh_bytes HEX)
    file(READ "${WORK}/cross/${name}" cross_bytes HEX)
    if(NOT fresh_bytes STREQUAL cross_bytes)
      string(APPEND faults "\n${name} differs from the one a fresh call writes")
    endif()
  endforeach()
endforeach()

tessaline_compare_folders("${WORK}/linux" Linux "${WORK}/cross" cross faults files)
list(FIND files "blocked_${tag}_Lane0.bmp" at)
if(at LESS 0)
  string(APPEND faults "\nthe failing call wrote no picture before its error")
endif()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "typed calls, seed ${SEED}, ${ENDING}, selectors ${SELECTORS}, mode ${MODE}:"
                      "${faults}")
endif()
