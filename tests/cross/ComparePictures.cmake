# tests/cross/ComparePictures.cmake
#
# Shows that a cross build and this machine's Linux build turn the same eye-monitor file into the same
# pictures, byte for byte, and the same result text. A seeded file is generated, copied into a folder
# for each build with one fixed modification time, and run there by the Linux driver and, under the
# cross build's runner (Wine or qemu), by its test host. Where two pictures differ, the first differing
# pixel is named.
#
#   cmake -DGENERATOR=<GenEyeMonitor> -DLINUX_RUN=<LinuxRun> -DRUNNER=<wine, wine64 or qemu-aarch64>
#         -DHOST=<NativeHost> -DLIBRARY=<the cross-built library> -DWORK=<folder> -DSEED=<n>
#         -DROWS=<rows per setting> -DENDING=<lf|crlf> -DSELECTORS=<column,row,block>
#         -DMODE=<plot mode> -P ComparePictures.cmake
#
# The caller's environment holds what the runner needs (WINEPREFIX and WINEDEBUG, or QEMU_LD_PREFIX)
# and TZ: both runs read the date label in the same time zone.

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

file(GLOB linux_pictures RELATIVE "${WORK}/linux" "${WORK}/linux/*")
file(GLOB cross_pictures RELATIVE "${WORK}/cross" "${WORK}/cross/*")
list(SORT linux_pictures)
list(SORT cross_pictures)
if(NOT cross_pictures STREQUAL linux_pictures)
  string(APPEND faults "\nfiles differ:\nLinux: ${linux_pictures}\nCross: ${cross_pictures}")
endif()
list(REMOVE_ITEM linux_pictures ${input})
if(linux_pictures STREQUAL "")
  string(APPEND faults "\nno picture was written")
endif()

# Returns in out_var the offset of the first byte at which the hex dumps a and b differ, or -1.
function(first_difference a b out_var)
  if(a STREQUAL b)
    set(${out_var} -1 PARENT_SCOPE)
    return()
  endif()
  string(LENGTH "${a}" length_a)
  string(LENGTH "${b}" length_b)
  if(length_b LESS length_a)
    set(length_a ${length_b})
  endif()
  # The common prefix is [0, low) in hex digits, in steps of whole bytes.
  set(low 0)
  math(EXPR high "${length_a} / 2")
  while(low LESS high)
    math(EXPR middle "(${low} + ${high} + 1) / 2")
    math(EXPR digits "${middle} * 2")
    string(SUBSTRING "${a}" 0 ${digits} prefix_a)
    string(SUBSTRING "${b}" 0 ${digits} prefix_b)
    if(prefix_a STREQUAL prefix_b)
      set(low ${middle})
    else()
      math(EXPR high "${middle} - 1")
    endif()
  endwhile()
  set(${out_var} ${low} PARENT_SCOPE)
endfunction()

# Returns in out_var the little-endian 32-bit number at byte offset of a hex dump.
function(hex_uint32 dump offset out_var)
  math(EXPR start "${offset} * 2")
  string(SUBSTRING "${dump}" ${start} 8 bytes)
  string(REGEX REPLACE "(..)(..)(..)(..)" "\\4\\3\\2\\1" number "${bytes}")
  math(EXPR number "0x${number}")
  set(${out_var} ${number} PARENT_SCOPE)
endfunction()

foreach(picture IN LISTS linux_pictures)
  if(NOT EXISTS "${WORK}/cross/${picture}")
    continue()
  endif()
  file(READ "${WORK}/linux/${picture}" linux_bytes HEX)
  file(READ "${WORK}/cross/${picture}" cross_bytes HEX)
  first_difference("${linux_bytes}" "${cross_bytes}" offset)
  if(offset LESS 0)
    continue()
  endif()
  string(LENGTH "${linux_bytes}" linux_size)
  string(LENGTH "${cross_bytes}" cross_size)
  math(EXPR linux_size "${linux_size} / 2")
  math(EXPR cross_size "${cross_size} / 2")
  math(EXPR digit "${offset} * 2")
  string(SUBSTRING "${linux_bytes}" ${digit} 2 linux_byte)
  string(SUBSTRING "${cross_bytes}" ${digit} 2 cross_byte)
  set(where "byte ${offset} (Linux ${linux_byte}, cross ${cross_byte})")
  if(offset GREATER_EQUAL 1078 AND linux_size GREATER 1078)
    hex_uint32("${linux_bytes}" 18 width)
    math(EXPR x "(${offset} - 1078) % ${width}")
    math(EXPR y "(${offset} - 1078) / ${width}")
    string(APPEND where ", pixel (${x}, ${y}) from the bottom left")
  elseif(offset LESS 1078)
    string(APPEND where ", in the headers or the colour table")
  endif()
  string(APPEND faults "\n${picture} differs first at ${where}; sizes Linux ${linux_size}, "
                       "cross ${cross_size}")
endforeach()

if(NOT faults STREQUAL "")
  message(FATAL_ERROR "seed ${SEED}, ${ROWS} row(s) per setting, ${ENDING}, selectors ${SELECTORS}, "
                      "mode ${MODE}:${faults}")
endif()
