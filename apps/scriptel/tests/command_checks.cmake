# What the command tests share: running scriptel in the private folder, and collecting
# each mismatch in `failures` so that one run reports them all.
set(failures "")

macro(scriptel)
  execute_process(COMMAND ${SCRIPTEL} ${ARGN} WORKING_DIRECTORY ${WORK} INPUT_FILE /dev/null
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
endmacro()
macro(expect what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    string(APPEND failures "${what}: expected [${expected}], got [${actual}]\n")
  endif()
endmacro()
