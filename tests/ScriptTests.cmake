# Script tests: one CTest test per case file under tests/scripts, run by
# tools/script_test_runner.py against the built interpreter.  The runner's
# own self-test runs against a fake interpreter and is always registered.

file(GLOB_RECURSE TARN_SCRIPT_CASE_FILES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/scripts/*.t)
list(SORT TARN_SCRIPT_CASE_FILES)

if(TARGET tarn)
  foreach(case_file IN LISTS TARN_SCRIPT_CASE_FILES)
    file(RELATIVE_PATH case_name ${CMAKE_CURRENT_SOURCE_DIR}/scripts ${case_file})
    string(REGEX REPLACE "\\.t$" "" case_name "${case_name}")
    add_test(NAME script/${case_name}
      COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/script_test_runner.py
              --tarn $<TARGET_FILE:tarn> ${case_file}
      WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
  endforeach()
endif()

add_test(NAME script_runner_selftest
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/test_script_test_runner.py
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})

# README's sample script runs and reaches its last line.
if(TARGET tarn)
  add_test(NAME sample_script COMMAND $<TARGET_FILE:tarn> ${CMAKE_CURRENT_SOURCE_DIR}/sample.tl)
  set_tests_properties(sample_script PROPERTIES PASS_REGULAR_EXPRESSION "fib\\(20\\) = 6765.*one-two-three.*caught: no such file.*done")
endif()
