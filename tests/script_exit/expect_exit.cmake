# Runs one exit probe scenario and checks its exit code and, when given, a text of its output.
#   cmake -DPROBE=<exit probe> -DSCENARIO=<name> -DRC=<exit code> [-DTEXT=<text>] -P expect_exit.cmake
execute_process(COMMAND ${PROBE} ${SCENARIO} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 50)
if(NOT "${rc}" STREQUAL "${RC}")
  message(FATAL_ERROR "${SCENARIO}: exit ${rc}, wanted ${RC}\n${out}${err}")
endif()
if(DEFINED TEXT)
  string(FIND "${out}${err}" "${TEXT}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SCENARIO}: no \"${TEXT}\" in\n${out}${err}")
  endif()
endif()
