# tests/command_batch.cmake
#
# The command's batch from outside: tests/command_batch/check.py runs real batches (a coordinating
# JVM and its worker JVMs) over folders of generated files and checks their lines, statuses, reports,
# signals and progress (the progress under a real pseudo-terminal), and opens the report's page in
# Debian's Chromium through tests/command_batch/page.mjs (puppeteer-core, installed by
# scripts/install-deps.sh); the README's tables of the batch are checked against real output, and
# Analysis.toJson() of a small program (tests/command_batch/ToJson.java) against what --json prints.
# A stand-in library (tests/command_batch/WorkerShim.cpp) in front of the real one kills or slows the
# workers of chosen files. tests/command_batch/hostile.py runs batches over an archive that others
# can write to: its table of hostile entries, names in any bytes under LANG=C (and through the typed
# API, tests/command_batch/ListAndAnalyse.java), and a link into a tmpfs of its own. One CTest test
# per case.

find_package(Java 17 REQUIRED COMPONENTS Runtime)
find_program(TESSALINE_BATCH_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
find_program(TESSALINE_NODE node REQUIRED)
find_program(TESSALINE_CHROMIUM chromium REQUIRED)

add_library(tessaline_worker_shim SHARED ${CMAKE_CURRENT_SOURCE_DIR}/command_batch/WorkerShim.cpp)
target_include_directories(tessaline_worker_shim PRIVATE ${JNI_INCLUDE_DIRS})
target_link_libraries(tessaline_worker_shim PRIVATE ${CMAKE_DL_LIBS})

set(TESSALINE_BATCH_CASES
    archive interrupt progress_terminal progress_plain statuses page_browser readme_tables
    across_files pictures_folder bad_pictures_and_fields fields_pandas read_only_archive
    warnings_json picture_path_limit to_json groups over_time)
# The workers' channel, the JVM options they are not handed, and the time limit of a file.
list(APPEND TESSALINE_BATCH_CASES jvm_options file_timeout command_lines report_parts)
# The workers' class-data archive in the cache folder, and cache folders that cannot serve.
list(APPEND TESSALINE_BATCH_CASES class_sharing class_sharing_homes)
if(TESSALINE_ALL_NATIVES)
  # The batch run as java -jar tessaline.jar, its workers loading the jar's own native.
  list(APPEND TESSALINE_BATCH_CASES jar_command)
endif()
# The cases of an archive that others can write to (tests/command_batch/hostile.py), run alike.
set(TESSALINE_HOSTILE_CASES hostile_archive names_lang_c other_file_system)
foreach(case IN LISTS TESSALINE_BATCH_CASES TESSALINE_HOSTILE_CASES)
  set(script check.py)
  if(case IN_LIST TESSALINE_HOSTILE_CASES)
    set(script hostile.py)
  endif()
  add_test(NAME command_batch.${case}
           COMMAND ${TESSALINE_BATCH_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/command_batch/${script} ${case}
                   --java ${Java_JAVA_EXECUTABLE}
                   --host-jar $<TARGET_PROPERTY:tessaline_host,JAR_FILE>
                   --jar ${TESSALINE_JAR}
                   --libdir $<TARGET_FILE_DIR:TessalineInterface>
                   --library $<TARGET_FILE:TessalineInterface>
                   --shim $<TARGET_FILE:tessaline_worker_shim>
                   --node ${TESSALINE_NODE} --chromium ${TESSALINE_CHROMIUM}
                   --fixtures ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/entry
                   --readme ${PROJECT_SOURCE_DIR}/README.md
                   --work ${TESSALINE_TEST_SCRATCH}/command_batch)
  set_tests_properties(command_batch.${case} PROPERTIES TIMEOUT 180 ENVIRONMENT "TZ=UTC")
endforeach()
add_dependencies(tessaline_worker_shim tessaline_host)
