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

# Line-break invariance: the programs of each group give the same output
# with the blanks between their tokens turned into newlines.  One test per
# group directory, so that CTest runs them side by side.
if(TARGET tarn)
  file(GLOB TARN_SCRIPT_GROUPS CONFIGURE_DEPENDS LIST_DIRECTORIES true
    ${CMAKE_CURRENT_SOURCE_DIR}/scripts/*)
  list(SORT TARN_SCRIPT_GROUPS)
  foreach(group_dir IN LISTS TARN_SCRIPT_GROUPS)
    if(IS_DIRECTORY ${group_dir})
      get_filename_component(group ${group_dir} NAME)
      add_test(NAME line_break_invariance/${group}
        COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/line_break_invariance.py
                --tarn $<TARGET_FILE:tarn> -j 4 ${group_dir}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
    endif()
  endforeach()
endif()

add_test(NAME line_break_invariance_selftest
  COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/test_line_break_invariance.py
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR})
