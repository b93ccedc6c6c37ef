# Runs one case of a script through `scriptel` and compares what it did with the case's
# files beside the script:
#   CASE.out      expected standard output (required)
#   CASE.err      expected standard error (absent: none)
#   CASE.status   expected exit status (absent: 0)
#   CASE.args     arguments after the file, one per line (absent: none)
#   CASE.command  sub-command and options before the file, one per line (absent: run)
# Called with -DSCRIPTEL=... -DSCRIPT=... -DCASE=... -DWORK=... (a private directory,
# removed at the end). With -DSAVED=ON the script is first compiled to a saved program,
# beside copies of the folder's scripts so that its units are found, and that is run.
get_filename_component(dir ${SCRIPT} DIRECTORY)
get_filename_component(file ${SCRIPT} NAME)
set(name ${CASE})

set(params)
if(EXISTS ${dir}/${name}.args)
  file(STRINGS ${dir}/${name}.args params)
endif()

set(command run)
if(EXISTS ${dir}/${name}.command)
  file(STRINGS ${dir}/${name}.command command)
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tmp)
set(ENV{TMPDIR} ${WORK}/tmp)
set(rundir ${dir})
if(SAVED)
  set(rundir ${WORK}/saved)
  file(GLOB sources ${dir}/*.pas)
  file(COPY ${sources} DESTINATION ${rundir})
  get_filename_component(stem ${file} NAME_WE)
  execute_process(COMMAND ${SCRIPTEL} compile ${file} -o ${rundir}/${stem}.psc
    WORKING_DIRECTORY ${dir} INPUT_FILE /dev/null
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: compiling failed (${status}):\n${out}${err}")
  endif()
  # The source is gone: only the saved program can have produced the output.
  file(REMOVE ${rundir}/${file})
  set(file ${stem}.psc)
endif()
# No terminal on standard input: the answer to every question is Cancel.
execute_process(COMMAND ${SCRIPTEL} ${command} ${file} ${params}
  WORKING_DIRECTORY ${rundir}
  INPUT_FILE /dev/null
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
file(GLOB left ${WORK}/tmp/*)
file(REMOVE_RECURSE ${WORK})

set(failures "")
macro(expect what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    string(APPEND failures "${what} differs.\n--- expected\n${expected}\n--- actual\n${actual}\n")
  endif()
endmacro()

file(READ ${dir}/${name}.out expected_out)
expect("stdout" "${out}" "${expected_out}")
set(expected_err "")
if(EXISTS ${dir}/${name}.err)
  file(READ ${dir}/${name}.err expected_err)
endif()
expect("stderr" "${err}" "${expected_err}")
set(expected_status 0)
if(EXISTS ${dir}/${name}.status)
  file(STRINGS ${dir}/${name}.status expected_status)
endif()
expect("exit status" "${status}" "${expected_status}")
expect("files left in the temporary directory" "${left}" "")

if(failures)
  message(FATAL_ERROR "${name}:\n${failures}")
endif()
