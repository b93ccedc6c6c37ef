# Runs `scriptel dump SCRIPT` and compares the exit code, stdout and stderr with EXPECTED.
# A differing listing is written to ACTUAL (in the build tree) and removed again once it matches.
# With SCRIPTEL_UPDATE_GOLDEN set in the environment, EXPECTED is rewritten instead. The
# script is named from its own folder, so that error lines do not depend on the checkout.
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(name ${SCRIPT} NAME)
execute_process(COMMAND ${SCRIPTEL} dump ${name} WORKING_DIRECTORY ${dir}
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
  file(WRITE ${ACTUAL} "${actual}")
  message(FATAL_ERROR "Listing differs from ${EXPECTED}; actual written to ${ACTUAL}:\n${actual}")
endif()
file(REMOVE ${ACTUAL})
