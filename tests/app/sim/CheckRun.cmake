# Runs skyline-sim on one case (or several, separated by '|'), with OPTIONS ('|'-separated) before
# them, and checks its exit code and that its output matches.
string(REPLACE "|" ";" files "${CASE}")
string(REPLACE "|" ";" options "${OPTIONS}")
execute_process(COMMAND ${SIM} ${options} ${files} OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE code)
if(NOT code EQUAL ${WANT_CODE})
  message(FATAL_ERROR "exit code ${code}, wanted ${WANT_CODE}\n${out}${err}")
endif()
if(NOT out MATCHES "${WANT_OUTPUT}")
  message(FATAL_ERROR "output does not match '${WANT_OUTPUT}':\n${out}")
endif()
