# `scriptel edit`: its help, and the clear error when no window can be opened (the file named
# is left as it was). Called with -DSCRIPTEL=... -DWORK=... (private).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures "")

macro(expect what actual expected)
  if(NOT "${actual}" MATCHES "${expected}")
    string(APPEND failures "${what}: expected to match [${expected}], got [${actual}]\n")
  endif()
endmacro()

execute_process(COMMAND ${SCRIPTEL} edit --help OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
expect("help" "${status}:${out}" "^0:.*editor window.*file")

# An X display that is not there.
file(WRITE ${WORK}/kept.pas "begin end.\n")
execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=xcb DISPLAY=:65432 WAYLAND_DISPLAY=
                        ${SCRIPTEL} edit kept.pas
  WORKING_DIRECTORY ${WORK} INPUT_FILE /dev/null OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
expect("no display" "${status}:${err}" "^1:scriptel edit: Cannot open a window: ")
file(READ ${WORK}/kept.pas kept)
expect("file untouched" "${kept}" "^begin end\\.\n$")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
