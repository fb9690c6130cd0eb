# cmake/PackJar.cmake
#
# Makes tessaline.jar: the module's jar (its classes, the sample and its manifest, which names the
# main class) with every native added under natives/<platform>/ and their index natives/index.txt.
# The index has one line per native,
# "<platform>/<file> <SHA-256 of the file in lower-case hex>": the loader finds the native of the
# platform it runs on there, and loads its copy only when the copy has that checksum. The jar is
# written beside OUTPUT and moved over it only when complete.
#
#   cmake -DJAR_TOOL=<jar> -DHOST_JAR=<module jar> -DNATIVES=<platform/file=path,...>
#         -DSTAGE=<folder> -DOUTPUT=<tessaline.jar> -P PackJar.cmake

file(REMOVE_RECURSE "${STAGE}")
string(REPLACE "," ";" natives "${NATIVES}")
set(index "")
foreach(native IN LISTS natives)
  if(NOT native MATCHES "^([^=]+)=(.+)$")
    message(FATAL_ERROR "not a native of the form platform/file=path: ${native}")
  endif()
  set(entry "${CMAKE_MATCH_1}")
  set(path "${CMAKE_MATCH_2}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "the native ${entry} has not been built: ${path}")
  endif()
  get_filename_component(folder "${STAGE}/natives/${entry}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${path}" "${STAGE}/natives/${entry}")
  file(SHA256 "${STAGE}/natives/${entry}" checksum)
  string(APPEND index "${entry} ${checksum}\n")
endforeach()
file(WRITE "${STAGE}/natives/index.txt" "${index}")

set(partial "${OUTPUT}.partial")
file(COPY_FILE "${HOST_JAR}" "${partial}")
execute_process(COMMAND ${JAR_TOOL} --update --file ${partial} -C ${STAGE} natives
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  file(REMOVE "${partial}")
  message(FATAL_ERROR "adding the natives to ${OUTPUT} failed:\n${output}")
endif()
file(RENAME "${partial}" "${OUTPUT}")
