# Runs cut-off and corrupted copies of a script's saved program through `scriptel run`.
# With -DEXACT=ON every cut must give the stream read error and exit status 1 (for scripts
# whose saved program has no optional sections after the image); otherwise a cut may also
# leave a shorter valid program, so each run only has to end without a crash or sanitizer
# report. Called with -DSCRIPTEL=... -DSCRIPT=... -DWORK=... -DSTEP=... (cut every STEP bytes).
set(read_error "damaged.psc: error: Ошибка чтения потока\n")
get_filename_component(dir ${SCRIPT} DIRECTORY)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tmp)
set(ENV{TMPDIR} ${WORK}/tmp)
file(GLOB sources ${dir}/*.pas)
file(COPY ${sources} DESTINATION ${WORK})
execute_process(COMMAND ${SCRIPTEL} compile ${SCRIPT} -o ${WORK}/whole.psc RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "compiling ${SCRIPT} failed")
endif()
file(SIZE ${WORK}/whole.psc size)

set(failures "")
# One run of damaged.psc; what it must give depends on EXACT.
macro(check_run what)
  execute_process(COMMAND ${SCRIPTEL} run damaged.psc WORKING_DIRECTORY ${WORK} INPUT_FILE /dev/null
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE status)
  if(err MATCHES "Sanitizer|runtime error" OR NOT status MATCHES "^[01]$")
    string(APPEND failures "${what}: crashed (${status})\n${err}\n")
  elseif(EXACT AND (NOT status EQUAL 1 OR NOT err STREQUAL read_error))
    string(APPEND failures "${what}: status ${status}, stderr [${err}]\n")
  endif()
endmacro()

math(EXPR last "${size} - 1")
foreach(length RANGE 1 ${last} ${STEP})
  execute_process(COMMAND head -c ${length} whole.psc OUTPUT_FILE damaged.psc WORKING_DIRECTORY ${WORK})
  check_run("cut at ${length} of ${size}")
endforeach()

# An unknown filer type where the label names' String begins (after Integer -1, 3 and the
# next slot): the symbol section's reader must refuse it.
execute_process(COMMAND sh -c "cp whole.psc damaged.psc && printf '\\167' | dd of=damaged.psc bs=1 seek=6 conv=notrunc 2>/dev/null"
  WORKING_DIRECTORY ${WORK})
set(saved_exact ${EXACT})
set(EXACT ON)
check_run("unknown type byte")
set(EXACT ${saved_exact})

file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
