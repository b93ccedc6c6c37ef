# Runs `scriptel dump SCRIPT` and compares the exit code, stdout and stderr with EXPECTED.
# With SCRIPTEL_UPDATE_GOLDEN set in the environment, EXPECTED is rewritten instead.
execute_process(COMMAND ${SCRIPTEL} dump ${SCRIPT}
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(actual "exit ${code}\n${out}${err}")
if(DEFINED ENV{SCRIPTEL_UPDATE_GOLDEN})
  file(WRITE ${EXPECTED} "${actual}")
  return()
endif()
if(NOT EXISTS ${EXPECTED})
  message(FATAL_ERROR "No expected listing ${EXPECTED}; actual:\n${actual}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  file(WRITE ${EXPECTED}.actual "${actual}")
  message(FATAL_ERROR "Listing differs from ${EXPECTED}; actual written to ${EXPECTED}.actual:\n${actual}")
endif()
