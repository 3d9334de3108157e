# Runs skyline-sim on one case and checks its exit code and that its output matches.
execute_process(COMMAND ${SIM} ${CASE} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
if(NOT code EQUAL ${WANT_CODE})
  message(FATAL_ERROR "exit code ${code}, wanted ${WANT_CODE}\n${out}${err}")
endif()
if(NOT out MATCHES "${WANT_OUTPUT}")
  message(FATAL_ERROR "output does not match '${WANT_OUTPUT}':\n${out}")
endif()
