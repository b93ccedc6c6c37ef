# `scriptel compile`: where the saved program goes, that it is recognised by its contents
# whatever its name, and that a failure leaves the previous file alone and no temporary file.
# Called with -DSCRIPTEL=... -DSCRIPTS=... (the scripts folder) -DWORK=... (private).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/tmp)
set(ENV{TMPDIR} ${WORK}/tmp)
file(COPY ${SCRIPTS}/hello.pas ${SCRIPTS}/compile_error.pas DESTINATION ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/command_checks.cmake)
macro(expect_no_temporaries)
  file(GLOB temporaries ${WORK}/.scriptel-* ${WORK}/sub/.scriptel-*)
  expect("temporary files" "${temporaries}" "")
endmacro()

# The default name: the extension replaced; the file starts with Integer -1, Integer 3.
scriptel(compile hello.pas)
expect("default compile status" "${status}" "0")
expect("default compile output" "${out}${err}" "")
if(EXISTS ${WORK}/hello.psc)
  file(READ ${WORK}/hello.psc head LIMIT 4 HEX)
  expect("first filer bytes" "${head}" "02ff0203")
else()
  string(APPEND failures "hello.psc was not written\n")
endif()

# Recognised by its contents: under a source's name, and under no extension at all.
file(MAKE_DIRECTORY ${WORK}/sub)
scriptel(compile hello.pas -o sub/renamed.pas)
scriptel(run sub/renamed.pas Ann)
expect("saved program named .pas" "${status}:${out}${err}" "0:Hello, Ann!\n")
scriptel(compile hello.pas --output sub/plain)
scriptel(run sub/plain)
expect("saved program without extension" "${status}:${out}${err}" "0:Hello, World!\n")

# A compile error: the report, status 1, and the older saved program untouched.
file(WRITE ${WORK}/compile_error.psc "older")
scriptel(compile compile_error.pas)
expect("compile error status" "${status}" "1")
expect("compile error stdout" "${out}" "")
file(READ ${SCRIPTS}/compile_error.err report)
expect("compile error report" "${err}" "${report}")
file(READ ${WORK}/compile_error.psc kept)
expect("older saved program" "${kept}" "older")

# A folder that does not exist: the reason, status 1.
scriptel(compile hello.pas -o missing/hello.psc)
expect("unwritable output" "${status}:${err}"
       "1:scriptel: cannot write missing/hello.psc: No such file or directory\n")
# Only a new name or a regular file is written: a FIFO, a link (even to a regular file)
# and a folder are refused and stay as they are.
execute_process(COMMAND mkfifo ${WORK}/fifo.psc)
file(WRITE ${WORK}/target.psc "kept")
file(CREATE_LINK target.psc ${WORK}/link.psc SYMBOLIC)
file(MAKE_DIRECTORY ${WORK}/folder.psc)
foreach(target fifo.psc link.psc folder.psc)
  scriptel(compile hello.pas -o ${target})
  expect("output ${target}" "${status}:${err}" "1:scriptel: cannot write ${target}: not a regular file\n")
endforeach()
if(NOT IS_SYMLINK ${WORK}/link.psc OR NOT IS_DIRECTORY ${WORK}/folder.psc)
  string(APPEND failures "a refused target was replaced\n")
endif()
file(READ ${WORK}/target.psc kept)
expect("file behind the link" "${kept}" "kept")
execute_process(COMMAND test -p ${WORK}/fifo.psc RESULT_VARIABLE fifo_status)
expect("the FIFO stays" "${fifo_status}" "0")
scriptel(compile nothing.pas)
expect("missing script" "${status}:${err}" "1:scriptel: no such script file: nothing.pas\n")
expect_no_temporaries()

# Every sub-command answers --help.
foreach(command run compile eval dump)
  scriptel(${command} --help)
  if(NOT status EQUAL 0 OR NOT out MATCHES "Usage:")
    string(APPEND failures "${command} --help: status ${status}\n${out}${err}\n")
  endif()
endforeach()
scriptel(compile --help)
if(NOT out MATCHES "\\.psc")
  string(APPEND failures "compile --help does not name the default extension\n")
endif()

file(REMOVE_RECURSE ${WORK})
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
