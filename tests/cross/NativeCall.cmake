# tests/cross/NativeCall.cmake
#
# Runs one call case of a cross build under its runner (Wine or qemu): copies an input file into a
# fresh working folder, runs the build's test host on it and checks its exit status, its output (the
# result text of every call, or the error line on standard error for a fatal case) and the files left
# in the folder.
#
#   cmake -DRUNNER=<wine, wine64 or qemu-aarch64> -DHOST=<NativeHost> -DLIBRARY=<the cross-built library>
#         -DWORK=<folder> -DINPUT=<file or empty> -DENDING=<lf|crlf>
#         -DFOLDER=<subfolder of WORK for the input, or .> -DPATH=<path argument> -DCALLS=<n>
#         [-DSWITCH=<path switch, 1 unless given>]
#         -DMODE=<plot mode> -DEXIT=<status> -DEXPECT=<text, or "hex:" and the bytes of the text>
#         -DPICTURES=<pictures the call leaves, relative to WORK, comma-separated> -P NativeCall.cmake
#
# The caller's environment holds what the runner needs (WINEPREFIX and WINEDEBUG, or QEMU_LD_PREFIX)
# and TZ.

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/${FOLDER}")
set(expected_files "")
if(NOT INPUT STREQUAL "")
  file(READ "${INPUT}" text)
  if(ENDING STREQUAL "crlf")
    string(REPLACE "\n" "\r\n" text "${text}")
  endif()
  get_filename_component(input_name "${INPUT}" NAME)
  file(WRITE "${WORK}/${FOLDER}/${input_name}" "${text}")
  file(RELATIVE_PATH input_file "${WORK}" "${WORK}/${FOLDER}/${input_name}")
  list(APPEND expected_files "${input_file}")
endif()
string(REPLACE "," ";" pictures "${PICTURES}")
list(APPEND expected_files ${pictures})

if(NOT DEFINED SWITCH OR SWITCH STREQUAL "")
  set(SWITCH 1)
endif()
# Selectors 1, 0, 2: C1 across a block, CM up the rows, one block per C2.
execute_process(COMMAND ${RUNNER} ${HOST} ${LIBRARY} ${CALLS} ${SWITCH} ${PATH} unused 1 0 2 ${MODE}
                WORKING_DIRECTORY "${WORK}" TIMEOUT 60
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)

set(faults "")
if(NOT status STREQUAL "${EXIT}")
  string(APPEND faults "\nexit status ${status}, expected ${EXIT}")
endif()
if(EXPECT MATCHES "^hex:")
  # A result text beyond ASCII is compared byte for byte.
  string(HEX "${output}" output_hex)
  string(SUBSTRING "${EXPECT}" 4 -1 expect_hex)
  if(NOT output_hex STREQUAL expect_hex)
    string(APPEND faults "\nresult text in hex:\n${output_hex}\nexpected:\n${expect_hex}")
  endif()
elseif(EXIT EQUAL 0)
  if(NOT output STREQUAL EXPECT)
    string(APPEND faults "\nresult text:\n${output}\nexpected:\n${EXPECT}")
  endif()
else()
  # A DLL's standard error is in text mode: its line ends in a carriage return and a line feed.
  string(REPLACE "\r\n" "\n" errors "${errors}")
  if(NOT errors STREQUAL "${EXPECT}\n")
    string(APPEND faults "\nstandard error:\n${errors}\nexpected:\n${EXPECT}")
  endif()
endif()

# Exactly the input and the pictures remain: no temporary file is left beside a picture.
file(GLOB_RECURSE found RELATIVE "${WORK}" "${WORK}/*")
list(SORT found)
list(SORT expected_files)
if(NOT found STREQUAL expected_files)
  string(APPEND faults "\nfiles left: ${found}\nexpected: ${expected_files}")
endif()
foreach(picture IN LISTS pictures)
  file(SIZE "${WORK}/${picture}" size)
  if(size LESS_EQUAL 1078)
    string(APPEND faults "\n${picture} holds no pixels (${size} bytes)")
  endif()
endforeach()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "NativeHost ${CALLS} x ${PATH}, path switch ${SWITCH}, mode ${MODE}:${faults}\n"
                      "standard error:\n${errors}")
endif()
