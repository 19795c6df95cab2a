# Proves that check_includes.cmake still catches what it must: runs it over planted/, a
# small tree with one wrong include of each kind beside includes the rule allows, and
# compares the violations it reports with planted_violations.txt (run by ctest as
# LayerIncludes.Planted). A checker that stops seeing a kind, or starts refusing an
# allowed include, fails here.
#
#   cmake -DCHECKER=<check_includes.cmake> -DWORK_DIR=<dir> -P check_planted.cmake

get_filename_component(here ${CMAKE_CURRENT_LIST_FILE} DIRECTORY)
set(report ${WORK_DIR}/planted_report.txt)
file(REMOVE ${report})
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${here}/planted -DREPORT_FILE=${report} -P ${CHECKER}
  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
if(result EQUAL 0)
  message(FATAL_ERROR "the checker passed a tree of planted wrong includes")
endif()
if(NOT EXISTS ${report})
  message(FATAL_ERROR "the checker failed without a report (exit ${result})")
endif()
file(READ ${report} found)
file(READ ${here}/planted_violations.txt expected)
string(STRIP "${found}" found)
string(STRIP "${expected}" expected)
if(NOT found STREQUAL expected)
  message(FATAL_ERROR "the checker reported:\n${found}\n\nexpected (planted_violations.txt):\n${expected}")
endif()
string(REGEX MATCHALL "\n" breaks "${found}\n")
list(LENGTH breaks count)
message(STATUS "the checker names all ${count} planted wrong includes and nothing else")
