# tests/natives_maven.cmake
#
# The Maven artifact of tessaline.jar (cmake/Natives.cmake): what its jars and pom hold, and a project
# of its own (tests/natives_maven/consumer) that depends on it by its coordinates, built by Debian's
# Maven without the network from a repository of the test's own, then run on the sample
# (tests/natives_maven/check.py, one CTest test per case).
if(NOT TESSALINE_ALL_NATIVES)
  return()
endif()

find_package(Java ${TESSALINE_JAVA_RELEASE} REQUIRED COMPONENTS Runtime)
find_program(TESSALINE_PYTHON python3 REQUIRED)
find_program(TESSALINE_MVN mvn REQUIRED)

foreach(case IN ITEMS artifact consumer)
  add_test(NAME natives_maven.${case}
           COMMAND ${TESSALINE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/natives_maven/check.py ${case}
                   --maven-dir ${TESSALINE_MAVEN_DIR} --name ${TESSALINE_MAVEN_NAME}
                   --group ${TESSALINE_MAVEN_GROUP} --artifact ${TESSALINE_MAVEN_ARTIFACT}
                   --version ${PROJECT_VERSION} --java ${Java_JAVA_EXECUTABLE} --mvn ${TESSALINE_MVN}
                   --consumer ${CMAKE_CURRENT_SOURCE_DIR}/natives_maven/consumer
                   --sample ${PROJECT_SOURCE_DIR}/samples/eyemon_sample.txt
                   --work ${TESSALINE_TEST_SCRATCH}/natives_maven)
  set_tests_properties(natives_maven.${case} PROPERTIES TIMEOUT 300)
endforeach()
