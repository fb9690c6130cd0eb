# tests/cross/CrossTests.cmake
#
# What the tests of every cross-built native share (tests/windows_wine.cmake, tests/aarch64_qemu.cmake
# include it): a build fixture that cross-compiles the library and the test programs into the native's
# folder, call cases under the native's runner, comparisons of its pictures, and of its typed entry's
# answers, with those of this machine's build, and the platform layer's fault table on the native's
# own implementations. A module first names its platform's test prefix, runner and environment with
# tessaline_cross_platform, then adds cases with tessaline_cross_call, tessaline_cross_compare,
# tessaline_cross_typed and tessaline_cross_faults.
include_guard(GLOBAL)

set(TESSALINE_CROSS_SCRIPTS "${CMAKE_CURRENT_LIST_DIR}")
set(TESSALINE_CROSS_FIXTURES "${CMAKE_CURRENT_LIST_DIR}/../fixtures/cross")
set(TESSALINE_CROSS_SCRATCH "${TESSALINE_TEST_SCRATCH}/cross")

# The reference side of the comparisons and the generator of their input, built with this machine's
# build.
add_executable(GenEyeMonitor ${TESSALINE_CROSS_SCRIPTS}/GenEyeMonitor.cpp)
add_executable(LinuxRun ${TESSALINE_CROSS_SCRIPTS}/LinuxRun.cpp)
target_link_libraries(LinuxRun PRIVATE tessaline_core)
# The cross builds' test host, built for this machine: the reference side of the typed comparisons,
# loading this build's own native.
add_executable(LinuxNativeHost ${TESSALINE_CROSS_SCRIPTS}/NativeHost.cpp)
target_include_directories(LinuxNativeHost PRIVATE ${JNI_INCLUDE_DIRS} ${PROJECT_SOURCE_DIR})
target_link_libraries(LinuxNativeHost PRIVATE ${CMAKE_DL_LIBS})
add_dependencies(LinuxNativeHost TessalineInterface)

cmake_host_system_information(RESULT TESSALINE_CORES QUERY NUMBER_OF_LOGICAL_CORES)

# Names platform's tests: every test name starts with PREFIX; RUNNER runs the platform's programs
# here and ENVIRONMENT is what it needs (the date labels of both builds are read in one time zone,
# UTC, which is added). Adds the fixture test <prefix>_build, which cross-compiles the library, the
# test host NativeHost and the further test programs PROGRAMS (targets of tests/cross) into the
# platform's folder (the library is already there when the main build has made tessaline.jar), and
# sets for the platform's other tests TESSALINE_CROSS_FOLDER_<platform> (where the test programs
# land, in tests/cross), TESSALINE_CROSS_HOST_<platform> and TESSALINE_CROSS_LIBRARY_<platform>.
function(tessaline_cross_platform platform)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PREFIX;RUNNER" "ENVIRONMENT;PROGRAMS")
  tessaline_native_folder(${platform} folder)
  tessaline_native_name(${platform} name)
  set(host "${folder}/tests/cross/NativeHost")
  if(platform MATCHES "^windows-")
    string(APPEND host ".exe")
  endif()
  set(TESSALINE_CROSS_PREFIX_${platform} ${arg_PREFIX} PARENT_SCOPE)
  set(TESSALINE_CROSS_RUNNER_${platform} ${arg_RUNNER} PARENT_SCOPE)
  set(TESSALINE_CROSS_ENVIRONMENT_${platform} ${arg_ENVIRONMENT} "TZ=UTC" PARENT_SCOPE)
  set(TESSALINE_CROSS_FOLDER_${platform} "${folder}/tests/cross" PARENT_SCOPE)
  set(TESSALINE_CROSS_HOST_${platform} "${host}" PARENT_SCOPE)
  set(TESSALINE_CROSS_LIBRARY_${platform} "${folder}/${name}" PARENT_SCOPE)

  set(programs "")
  foreach(program IN LISTS arg_PROGRAMS)
    string(APPEND programs ",${program}")
  endforeach()
  add_test(NAME ${arg_PREFIX}_build
           COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBUILD_DIR=${folder}
                   -DTOOLCHAIN=${PROJECT_SOURCE_DIR}/cmake/${TESSALINE_TOOLCHAIN_${platform}}
                   "-DTARGETS=TessalineInterface,NativeHost${programs}"
                   -DJOBS=${TESSALINE_CORES} -P ${PROJECT_SOURCE_DIR}/cmake/CrossBuild.cmake)
  set_tests_properties(${arg_PREFIX}_build PROPERTIES FIXTURES_SETUP ${arg_PREFIX}_native
                       TIMEOUT 600)
endfunction()

# One call case of platform's native under its runner: the input fixture (or none), its line ending
# and folder, the path the host passes and the path switch (1 unless given), the number of calls in
# one process, the plot mode, the exit
# status, the expected result text (or error line) and the pictures left behind. FIXTURES names the
# fixtures the case needs beyond the native's build (a Wine prefix).
function(tessaline_cross_call platform name)
  cmake_parse_arguments(PARSE_ARGV 2 arg ""
                        "INPUT;ENDING;FOLDER;PATH;SWITCH;CALLS;MODE;EXIT;EXPECT;PICTURES" "FIXTURES")
  set(prefix ${TESSALINE_CROSS_PREFIX_${platform}})
  set(input "")
  if(arg_INPUT)
    set(input "${TESSALINE_CROSS_FIXTURES}/${arg_INPUT}")
  endif()
  add_test(NAME ${prefix}_call_${name}
           COMMAND ${CMAKE_COMMAND} -DRUNNER=${TESSALINE_CROSS_RUNNER_${platform}}
                   -DHOST=${TESSALINE_CROSS_HOST_${platform}}
                   -DLIBRARY=${TESSALINE_CROSS_LIBRARY_${platform}}
                   -DWORK=${TESSALINE_CROSS_SCRATCH}/${prefix}_call_${name} -DINPUT=${input}
                   -DENDING=${arg_ENDING} -DFOLDER=${arg_FOLDER} -DPATH=${arg_PATH} -DSWITCH=${arg_SWITCH}
                   -DCALLS=${arg_CALLS} -DMODE=${arg_MODE} -DEXIT=${arg_EXIT}
                   -DEXPECT=${arg_EXPECT} -DPICTURES=${arg_PICTURES}
                   -P ${TESSALINE_CROSS_SCRIPTS}/NativeCall.cmake)
  set_tests_properties(${prefix}_call_${name} PROPERTIES
                       FIXTURES_REQUIRED "${prefix}_native;${arg_FIXTURES}" TIMEOUT 120
                       ENVIRONMENT "${TESSALINE_CROSS_ENVIRONMENT_${platform}}")
endfunction()

# One comparison of platform's native with this machine's build: generator seed, rows per setting
# (3 draws in repeat mode), line ending, axis selectors (column, row, block) and plot mode, then
# the fixtures the case needs beyond the native's build.
function(tessaline_cross_compare platform name seed rows ending selectors mode)
  set(prefix ${TESSALINE_CROSS_PREFIX_${platform}})
  add_test(NAME ${prefix}_same_pictures_${name}
           COMMAND ${CMAKE_COMMAND} -DGENERATOR=$<TARGET_FILE:GenEyeMonitor>
                   -DLINUX_RUN=$<TARGET_FILE:LinuxRun> -DRUNNER=${TESSALINE_CROSS_RUNNER_${platform}}
                   -DHOST=${TESSALINE_CROSS_HOST_${platform}}
                   -DLIBRARY=${TESSALINE_CROSS_LIBRARY_${platform}}
                   -DWORK=${TESSALINE_CROSS_SCRATCH}/${prefix}_same_${name} -DSEED=${seed}
                   -DROWS=${rows} -DENDING=${ending} -DSELECTORS=${selectors} -DMODE=${mode}
                   -P ${TESSALINE_CROSS_SCRIPTS}/ComparePictures.cmake)
  set_tests_properties(${prefix}_same_pictures_${name} PROPERTIES
                       FIXTURES_REQUIRED "${prefix}_native;${ARGN}" TIMEOUT 120
                       ENVIRONMENT "${TESSALINE_CROSS_ENVIRONMENT_${platform}}")
endfunction()

# One comparison of platform's typed entry with this machine's (CompareTyped.cmake): failing calls
# followed by good ones in one process, on files of generator seed seed and the fixture small.txt,
# with line ending, axis selectors (column, row, block) and plot mode, then the fixtures the case
# needs beyond the native's build.
function(tessaline_cross_typed platform name seed ending selectors mode)
  set(prefix ${TESSALINE_CROSS_PREFIX_${platform}})
  add_test(NAME ${prefix}_typed_${name}
           COMMAND ${CMAKE_COMMAND} -DGENERATOR=$<TARGET_FILE:GenEyeMonitor>
                   -DLINUX_HOST=$<TARGET_FILE:LinuxNativeHost>
                   -DLINUX_LIBRARY=$<TARGET_FILE:TessalineInterface>
                   -DRUNNER=${TESSALINE_CROSS_RUNNER_${platform}}
                   -DHOST=${TESSALINE_CROSS_HOST_${platform}}
                   -DLIBRARY=${TESSALINE_CROSS_LIBRARY_${platform}}
                   -DSMALL=${TESSALINE_CROSS_FIXTURES}/small.txt
                   -DWORK=${TESSALINE_CROSS_SCRATCH}/${prefix}_typed_${name} -DSEED=${seed}
                   -DENDING=${ending} -DSELECTORS=${selectors} -DMODE=${mode}
                   -P ${TESSALINE_CROSS_SCRIPTS}/CompareTyped.cmake)
  set_tests_properties(${prefix}_typed_${name} PROPERTIES
                       FIXTURES_REQUIRED "${prefix}_native;${ARGN}" TIMEOUT 120
                       ENVIRONMENT "${TESSALINE_CROSS_ENVIRONMENT_${platform}}")
endfunction()

# The comparisons every native gets: each plot mode, both line endings, swapped axes and repeat mode;
# and the typed entry's errors followed by a good call, with the usual and with swapped axes.
function(tessaline_cross_compare_all platform)
  tessaline_cross_compare(${platform} attenuation 11 1 lf "1,0,2" 0 ${ARGN})
  tessaline_cross_compare(${platform} boost_crlf 12 1 crlf "1,0,2" 1 ${ARGN})
  tessaline_cross_compare(${platform} errors_swapped_axes 13 1 crlf "0,1,2" 2 ${ARGN})
  tessaline_cross_compare(${platform} repeat_mode 14 3 crlf "1,0,2" 2 ${ARGN})
  tessaline_cross_typed(${platform} errors_then_good 15 crlf "1,0,2" 2 ${ARGN})
  tessaline_cross_typed(${platform} errors_then_good_attenuation 16 lf "0,1,2" 0 ${ARGN})
endfunction()

# The call cases every native gets, from the fixtures of tests/fixtures/cross; the arguments are the
# fixtures the cases need beyond the native's build.
function(tessaline_cross_call_all platform)
  set(summary "CM: 0-15, C1: 0-15, C2: 0-3\nAt0:3-7, Bo0:1-3\n")
  tessaline_cross_call(${platform} lf INPUT small.txt ENDING lf FOLDER . PATH small.txt CALLS 1
                       MODE 0 EXIT 0 EXPECT "${summary}small_att_Lane0.bmp\n"
                       PICTURES small_att_Lane0.bmp FIXTURES ${ARGN})
  # Text-mode reading hands the parser the same lines whatever the line ending.
  tessaline_cross_call(${platform} crlf INPUT small.txt ENDING crlf FOLDER . PATH small.txt CALLS 1
                       MODE 2 EXIT 0 EXPECT "${summary}small_lnerr_Lane0.bmp\n"
                       PICTURES small_lnerr_Lane0.bmp FIXTURES ${ARGN})
  # The second call replaces the picture of the first.
  tessaline_cross_call(${platform} twice INPUT small.txt ENDING lf FOLDER . PATH small.txt CALLS 2
                       MODE 0 EXIT 0
                       EXPECT "${summary}small_att_Lane0.bmp\n${summary}small_att_Lane0.bmp\n"
                       PICTURES small_att_Lane0.bmp FIXTURES ${ARGN})
  tessaline_cross_call(${platform} missing_input FOLDER . PATH missing.txt CALLS 1 MODE 0 EXIT 1
                       EXPECT "ERROR: Unable to open Eye Monitor file: missing.txt"
                       FIXTURES ${ARGN})
  tessaline_cross_call(${platform} no_data INPUT header_only.txt ENDING crlf FOLDER .
                       PATH header_only.txt CALLS 1 MODE 0 EXIT 1
                       EXPECT "ERROR: No data to process: header_only.txt" FIXTURES ${ARGN})
  # The natives' built-in default input is the system's fixed path, which this machine lacks; and a
  # device is refused as it is opened, not read (Windows' null device would read as an empty file).
  if(platform MATCHES "^windows-")
    set(default_input "${TESSALINE_DEFAULT_INPUT_WINDOWS}")
    set(device NUL)
  else()
    set(default_input "${TESSALINE_DEFAULT_INPUT_LINUX}")
    set(device /dev/zero)
  endif()
  tessaline_cross_call(${platform} default_input FOLDER . PATH unused.txt SWITCH 0 CALLS 1 MODE 0
                       EXIT 1 EXPECT "ERROR: Unable to open Eye Monitor file: ${default_input}"
                       FIXTURES ${ARGN})
  tessaline_cross_call(${platform} device FOLDER . PATH ${device} CALLS 1 MODE 0 EXIT 1
                       EXPECT "ERROR: Unable to open Eye Monitor file: ${device}" FIXTURES ${ARGN})
  # A folder named with an accented letter, a CJK character and U+1F600, given as the exact bytes a
  # JVM hands over (modified UTF-8: U+1F600 as two three-byte surrogates); the pictures land in the
  # folder as the system names it, and the result text names them in the JVM's bytes.
  set(folder "José_中_😀")
  set(folder_mutf8 "4a6f73c3a95fe4b8ad5feda0bdedb880")
  string(HEX "/small.txt" input_hex)
  string(HEX "${summary}" summary_hex)
  string(HEX "/small_lnerr_Lane0.bmp\n" picture_hex)
  tessaline_cross_call(${platform} unicode_folder INPUT small.txt ENDING lf FOLDER "${folder}"
                       PATH "hex:${folder_mutf8}${input_hex}" CALLS 1 MODE 2 EXIT 0
                       EXPECT "hex:${summary_hex}${folder_mutf8}${picture_hex}"
                       PICTURES "${folder}/small_lnerr_Lane0.bmp" FIXTURES ${ARGN})
endfunction()

# The fault table of the platform layer on platform's own implementations: the fault program FaultHost
# (tests/cross/FaultHost.cpp, among the PROGRAMS of the platform's build) under the platform's runner,
# in a scratch folder of its own; then the fixtures the test needs beyond the native's build.
function(tessaline_cross_faults platform)
  set(prefix ${TESSALINE_CROSS_PREFIX_${platform}})
  set(work "${TESSALINE_CROSS_SCRATCH}/${prefix}_faults")
  file(MAKE_DIRECTORY "${work}")
  add_test(NAME ${prefix}_faults
           COMMAND ${TESSALINE_CROSS_RUNNER_${platform}} "${TESSALINE_CROSS_FOLDER_${platform}}/FaultHost.exe"
           WORKING_DIRECTORY "${work}")
  set_tests_properties(${prefix}_faults PROPERTIES FIXTURES_REQUIRED "${prefix}_native;${ARGN}"
                       TIMEOUT 300 ENVIRONMENT "${TESSALINE_CROSS_ENVIRONMENT_${platform}}")
endfunction()
