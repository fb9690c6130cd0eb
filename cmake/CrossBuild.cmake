# cmake/CrossBuild.cmake
#
# Cross-compiles the library (and, when asked, the test host of tests/cross) from the sources into
# BUILD_DIR with one of the toolchain files beside this script, as a developer would by hand. The
# main build runs it for the natives that tessaline.jar carries, the cross tests for their test host.
# Fails when a step fails; a compiler warning fails it too, since the sources build clean on every
# platform. The output is shown only then. Without JOBS the build runs one job at a time: the make
# that runs this script from a custom target does not hand it its job slots.
#
#   cmake -DSOURCE_DIR=<sources> -DBUILD_DIR=<folder> -DTOOLCHAIN=<toolchain file>
#         -DTARGETS=<target,target...> [-DJOBS=<n>]
#         -P CrossBuild.cmake

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR}
                        -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN} -DCMAKE_BUILD_TYPE=Release
                        -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring the cross build in ${BUILD_DIR} failed:\n${output}")
endif()
string(REPLACE "," ";" targets "${TARGETS}")
set(parallel "")
if(JOBS)
  set(parallel -j ${JOBS})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} ${parallel} --target ${targets}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the cross build in ${BUILD_DIR} failed:\n${output}")
endif()
