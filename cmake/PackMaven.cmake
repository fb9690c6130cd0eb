# cmake/PackMaven.cmake
#
# Makes the Maven artifact of tessaline.jar in OUTPUT_DIR: <artifact>-<version>.jar (tessaline.jar
# itself), <artifact>-<version>-sources.jar (the Java sources of its classes), <artifact>-<version>-
# javadoc.jar (the documentation of the public API, made by the JDK's javadoc, which must report no
# warning) and <artifact>-<version>.pom. Each file is written beside its place and moved there only
# when complete.
#
#   cmake -DJAR_TOOL=<jar> -DJAVADOC=<javadoc> -DRELEASE=<java release> -DJAR=<tessaline.jar>
#         -DPOM=<pom> -DSOURCES=<file;file...> -DSOURCE_ROOTS=<folder;folder...> -DAPI_PACKAGES=<pkg,...>
#         -DNAME=<artifact>-<version> -DOUTPUT_DIR=<folder> -DSTAGE=<folder> -P PackMaven.cmake

file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}/sources" "${STAGE}/javadoc" "${OUTPUT_DIR}")

# The sources, each under its package's folder, from whichever root holds it.
string(REPLACE "," ";" sources "${SOURCES}")
string(REPLACE "," ";" roots "${SOURCE_ROOTS}")
foreach(source IN LISTS sources)
  set(relative "")
  foreach(root IN LISTS roots)
    file(RELATIVE_PATH candidate "${root}" "${source}")
    if(NOT candidate MATCHES "^\\.\\./")
      set(relative "${candidate}")
    endif()
  endforeach()
  if(relative STREQUAL "")
    message(FATAL_ERROR "${source} lies under none of ${SOURCE_ROOTS}")
  endif()
  get_filename_component(folder "${STAGE}/sources/${relative}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${source}" "${STAGE}/sources/${relative}")
endforeach()

# The documentation of the public packages; a warning is an error.
string(REPLACE "," ";" packages "${API_PACKAGES}")
execute_process(COMMAND ${JAVADOC} -quiet -Xdoclint:all -Werror --release ${RELEASE}
                        -d ${STAGE}/javadoc -sourcepath ${STAGE}/sources ${packages}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0 OR NOT output STREQUAL "")
  message(FATAL_ERROR "javadoc failed or warned:\n${output}")
endif()

# Writes a jar of the folder's contents as name, in place once complete.
function(pack_folder folder name)
  execute_process(COMMAND ${JAR_TOOL} --create --file ${STAGE}/${name} -C ${folder} .
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "making ${name} failed:\n${output}")
  endif()
  file(RENAME "${STAGE}/${name}" "${OUTPUT_DIR}/${name}")
endfunction()
pack_folder("${STAGE}/sources" "${NAME}-sources.jar")
pack_folder("${STAGE}/javadoc" "${NAME}-javadoc.jar")
foreach(pair "${JAR}=${NAME}.jar" "${POM}=${NAME}.pom")
  string(REGEX MATCH "^(.*)=([^=]*)$" matched "${pair}")
  file(COPY_FILE "${CMAKE_MATCH_1}" "${STAGE}/${CMAKE_MATCH_2}")
  file(RENAME "${STAGE}/${CMAKE_MATCH_2}" "${OUTPUT_DIR}/${CMAKE_MATCH_2}")
endforeach()
