# tests/natives_by_hand.cmake
#
# A build by hand, in a build folder of the test's own: from the state ./tessaline leaves (the tests
# off), the named targets tessaline_jar and tessaline_maven (cmake/Natives.cmake) make the library,
# tessaline.jar with every platform's native, tessaline-host.jar and the Maven artifact
# (tests/natives_by_hand/check.py). It builds everything afresh, the cross-built natives included.
if(NOT TESSALINE_ALL_NATIVES)
  return()
endif()

find_package(Java ${TESSALINE_JAVA_RELEASE} REQUIRED COMPONENTS Runtime)

# "<platform>/<file>" of each native, in the jar's order.
string(REPLACE "," ";" natives "${TESSALINE_JAR_NATIVES}")
set(carried "")
foreach(native IN LISTS natives)
  string(REGEX REPLACE "=.*" "" entry "${native}")
  list(APPEND carried "${entry}")
endforeach()
string(REPLACE ";" "," carried "${carried}")

foreach(case IN ITEMS after_the_command)
  add_test(NAME natives_by_hand.${case}
           COMMAND ${TESSALINE_PYTHON} ${CMAKE_CURRENT_SOURCE_DIR}/natives_by_hand/check.py ${case}
                   --cmake ${CMAKE_COMMAND} --source ${PROJECT_SOURCE_DIR} --natives ${carried}
                   --maven-name ${TESSALINE_MAVEN_NAME} --java ${Java_JAVA_EXECUTABLE}
                   --sample ${PROJECT_SOURCE_DIR}/samples/eyemon_sample.txt --jobs 2
                   --work ${TESSALINE_TEST_SCRATCH}/natives_by_hand)
  set_tests_properties(natives_by_hand.${case} PROPERTIES TIMEOUT 1200)
endforeach()
