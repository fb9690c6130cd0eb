# tests/windows/CrossBuild.cmake
#
# Cross-compiles TessalineInterface.dll and the Windows test host from the sources into BUILD_DIR,
# with the command a developer uses for the Windows build. Fails when either step fails; a compiler
# warning fails it too, since the sources build clean on both platforms.
#
#   cmake -DSOURCE_DIR=<sources> -DBUILD_DIR=<folder> -DJOBS=<n> -P CrossBuild.cmake

execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR}
                        -DCMAKE_TOOLCHAIN_FILE=${SOURCE_DIR}/cmake/mingw-i686.cmake
                        -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring the Windows build failed:\n${output}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} -j ${JOBS}
                        --target TessalineInterface WineHost
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "building the Windows build failed:\n${output}")
endif()
