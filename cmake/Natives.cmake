# cmake/Natives.cmake
#
# The natives of every platform a test station runs a JVM on, and build/tessaline.jar, which carries
# them beside the host class and the Java API and loads the right one by itself. The list of platforms
# below is the one place that names them: the jar, its index of natives and the tests of the natives
# all come from it.
#
# The Linux x86-64 native is this build's own library; the others are cross-built with the toolchain
# files in cmake/ into <build>/natives/<platform>, by cmake/CrossBuild.cmake. A test build (one with
# BUILD_TESTING, not sanitized) builds them all, the jar and its Maven artifact; every other build on
# this platform makes them on request, with the library and tessaline-host.jar:
#
#   cmake --build build --target tessaline_jar tessaline_maven

# Each platform by the name of its folder in the jar (and in the build tree), and the toolchain file
# that cross-builds its native; none for the platform of this build.
set(TESSALINE_NATIVE_PLATFORMS linux-x86-64 linux-aarch64 windows-x86 windows-x86-64)
set(TESSALINE_OWN_PLATFORM linux-x86-64)
set(TESSALINE_TOOLCHAIN_linux-aarch64 aarch64-linux-gnu.cmake)
set(TESSALINE_TOOLCHAIN_windows-x86 mingw-i686.cmake)
set(TESSALINE_TOOLCHAIN_windows-x86-64 mingw-x86-64.cmake)

# The JNI entry points every native exports, and nothing else: the host's Tessaline.domain and the
# typed API's tessaline.NativeAnalysis.run. 32-bit Windows exports each under its standard-call name
# too, decorated with the bytes its arguments take, at the same address.
set(TESSALINE_ENTRY_POINTS Java_Tessaline_domain Java_tessaline_NativeAnalysis_run)
set(TESSALINE_STDCALL_ENTRY_POINTS Java_Tessaline_domain@36 Java_tessaline_NativeAnalysis_run@36)

# The jar that carries every native.
set(TESSALINE_JAR "${CMAKE_BINARY_DIR}/tessaline.jar")

# Returns in out_var the file name of the library on platform: a DLL on Windows, a shared object
# elsewhere.
function(tessaline_native_name platform out_var)
  if(platform MATCHES "^windows-")
    set(${out_var} TessalineInterface.dll PARENT_SCOPE)
  else()
    set(${out_var} libTessalineInterface.so PARENT_SCOPE)
  endif()
endfunction()

# Returns in out_var the platforms whose folder names start with family ("linux-", "windows-"), for a
# test module that tests them. The module names each platform's settings in variables <name><platform>
# and passes one such name: a platform without that variable stops the configuration, so that a new
# platform is never left untested unnoticed.
function(tessaline_native_family family name out_var)
  set(platforms "")
  foreach(platform IN LISTS TESSALINE_NATIVE_PLATFORMS)
    string(FIND "${platform}" "${family}" at)
    if(NOT at EQUAL 0)
      continue()
    endif()
    if(NOT DEFINED ${name}${platform})
      message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE} names no ${name}${platform}: "
                          "how is ${platform} tested?")
    endif()
    list(APPEND platforms ${platform})
  endforeach()
  set(${out_var} ${platforms} PARENT_SCOPE)
endfunction()

# Returns in out_var the build folder of platform's cross build.
function(tessaline_native_folder platform out_var)
  set(${out_var} "${CMAKE_BINARY_DIR}/natives/${platform}" PARENT_SCOPE)
endfunction()

# Only a build on the own platform makes the jar; a cross build is one of its parts. Elsewhere the
# jar's targets exist too, and fail saying so.
if(CMAKE_CROSSCOMPILING OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux"
   OR NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(TESSALINE_ALL_NATIVES OFF)
  foreach(target tessaline_jar tessaline_maven)
    add_custom_target(${target}
                      COMMAND ${CMAKE_COMMAND} -E echo
                              "${target}: tessaline.jar and its Maven artifact are made by a build on"
                              "${TESSALINE_OWN_PLATFORM}, not by a cross build or one on another machine"
                      COMMAND ${CMAKE_COMMAND} -E false
                      VERBATIM)
  endforeach()
  return()
endif()

# Whether the default build makes every native and the jar, and the tests of both run: in a test
# build, but not in the sanitized one, whose library needs the sanitizer's runtime beside it and whose
# cross builds would only repeat those of the plain build.
if(BUILD_TESTING AND NOT TESSALINE_SANITIZER_RUNTIME)
  set(TESSALINE_ALL_NATIVES ON)
  set(all ALL)
else()
  set(TESSALINE_ALL_NATIVES OFF)
  set(all "")
endif()

# One target per cross-built native. Each cross build runs one job at a time (make hands its job slots
# only to commands it knows to be makes, and a custom target's command is none), beside the other
# cross builds and the rest of the build.
set(natives "")
set(native_files "")
set(native_targets "")
foreach(platform IN LISTS TESSALINE_NATIVE_PLATFORMS)
  tessaline_native_name(${platform} name)
  if(platform STREQUAL TESSALINE_OWN_PLATFORM)
    list(APPEND natives "${platform}/${name}=$<TARGET_FILE:TessalineInterface>")
    list(APPEND native_files $<TARGET_FILE:TessalineInterface>)
    list(APPEND native_targets TessalineInterface)
    continue()
  endif()
  tessaline_native_folder(${platform} folder)
  add_custom_target(tessaline_native_${platform}
                    COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBUILD_DIR=${folder}
                            -DTOOLCHAIN=${PROJECT_SOURCE_DIR}/cmake/${TESSALINE_TOOLCHAIN_${platform}}
                            -DTARGETS=TessalineInterface
                            -P ${PROJECT_SOURCE_DIR}/cmake/CrossBuild.cmake
                    BYPRODUCTS "${folder}/${name}"
                    COMMENT "Cross-building the ${platform} native"
                    VERBATIM)
  list(APPEND natives "${platform}/${name}=${folder}/${name}")
  list(APPEND native_files "${folder}/${name}")
  list(APPEND native_targets tessaline_native_${platform})
endforeach()

# The jar: the module tessaline (the typed API, its loader and the command, with the command as the
# main class; host/CMakeLists.txt), with every native under natives/<platform>/, listed with its
# checksum in natives/index.txt. TESSALINE_JAR_NATIVES names each native as "<platform>/<file>=<path>",
# comma-separated, for the packer and for the jar's tests. The host class ships beside it, in
# TESSALINE_HOST_CLASS_JAR, whose manifest names tessaline.jar.
get_target_property(module_jar tessaline_module JAR_FILE)
get_target_property(TESSALINE_HOST_CLASS_JAR tessaline_host_class JAR_FILE)
string(REPLACE ";" "," TESSALINE_JAR_NATIVES "${natives}")
add_custom_command(OUTPUT "${TESSALINE_JAR}"
                   COMMAND ${CMAKE_COMMAND} -DJAR_TOOL=${Java_JAR_EXECUTABLE} -DHOST_JAR=${module_jar}
                           -DNATIVES=${TESSALINE_JAR_NATIVES} -DSTAGE=${CMAKE_BINARY_DIR}/natives/jar
                           -DOUTPUT=${TESSALINE_JAR} -P ${PROJECT_SOURCE_DIR}/cmake/PackJar.cmake
                   DEPENDS ${module_jar} ${native_files} ${PROJECT_SOURCE_DIR}/cmake/PackJar.cmake
                   COMMENT "Packing tessaline.jar"
                   VERBATIM)
add_custom_target(tessaline_jar ${all} DEPENDS "${TESSALINE_JAR}")
add_dependencies(tessaline_jar tessaline_module tessaline_host_class ${native_targets})

# The Maven artifact of the jar (cmake/PackMaven.cmake), in <build>/maven: the jar, its sources, the
# documentation of the public API and the pom, under these coordinates.
set(TESSALINE_MAVEN_GROUP tessaline)
set(TESSALINE_MAVEN_ARTIFACT tessaline)
set(TESSALINE_MAVEN_DIR "${CMAKE_BINARY_DIR}/maven")
set(TESSALINE_MAVEN_NAME "${TESSALINE_MAVEN_ARTIFACT}-${PROJECT_VERSION}")
set(TESSALINE_MAVEN_POM "${CMAKE_BINARY_DIR}/natives/${TESSALINE_MAVEN_NAME}.pom")
configure_file(${PROJECT_SOURCE_DIR}/host/pom.xml.in "${TESSALINE_MAVEN_POM}" @ONLY)
find_program(TESSALINE_JAVADOC javadoc PATHS "${JAVA_HOME}/bin" REQUIRED)
string(REPLACE ";" "," maven_sources "${TESSALINE_MODULE_SOURCES}")
set(maven_outputs "")
foreach(suffix .jar -sources.jar -javadoc.jar .pom)
  list(APPEND maven_outputs "${TESSALINE_MAVEN_DIR}/${TESSALINE_MAVEN_NAME}${suffix}")
endforeach()
add_custom_command(OUTPUT ${maven_outputs}
                   COMMAND ${CMAKE_COMMAND} -DJAR_TOOL=${Java_JAR_EXECUTABLE}
                           -DJAVADOC=${TESSALINE_JAVADOC} -DRELEASE=${TESSALINE_JAVA_RELEASE}
                           -DJAR=${TESSALINE_JAR} -DPOM=${TESSALINE_MAVEN_POM}
                           -DSOURCES=${maven_sources}
                           "-DSOURCE_ROOTS=${PROJECT_SOURCE_DIR}/host,${TESSALINE_GENERATED_JAVA}"
                           -DAPI_PACKAGES=tessaline -DNAME=${TESSALINE_MAVEN_NAME}
                           -DOUTPUT_DIR=${TESSALINE_MAVEN_DIR} -DSTAGE=${CMAKE_BINARY_DIR}/natives/maven
                           -P ${PROJECT_SOURCE_DIR}/cmake/PackMaven.cmake
                   DEPENDS "${TESSALINE_JAR}" ${TESSALINE_MODULE_SOURCES} "${TESSALINE_MAVEN_POM}"
                           ${PROJECT_SOURCE_DIR}/cmake/PackMaven.cmake
                   COMMENT "Packing the Maven artifact ${TESSALINE_MAVEN_NAME}"
                   VERBATIM)
add_custom_target(tessaline_maven ${all} DEPENDS ${maven_outputs})
add_dependencies(tessaline_maven tessaline_jar)
