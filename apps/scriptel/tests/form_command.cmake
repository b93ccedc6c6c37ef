# `scriptel form`: text to binary and back by the input's contents, the result to a file
# (written whole or not at all) or to standard output, and the reason for what it refuses.
# Called with -DSCRIPTEL=... -DWORK=... (private).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/command_checks.cmake)

file(WRITE ${WORK}/form.dfm "object Form1: TForm1\n  Caption = 'Hi'\n  object Button1: TButton\n    OnClick = Go\n  end\nend\n")

# Text to binary into a file, and back; the text form it writes reads to the same binary.
scriptel(form form.dfm -o form.bin)
expect("to binary" "${status}:${out}${err}" "0:")
file(READ ${WORK}/form.bin head LIMIT 4)
expect("binary signature" "${head}" "TPF0")
scriptel(form form.bin)
expect("binary to standard output" "${status}:${err}" "0:")
string(REPLACE "\r\n" "\n" text "${out}")
expect("text form" "${text}" "object Form1: TForm1\n  Caption = 'Hi'\n  object Button1: TButton\n    OnClick = Go\n  end\nend\n")
scriptel(form form.bin -o again.dfm)
scriptel(form again.dfm -o again.bin)
file(READ ${WORK}/form.bin first HEX)
file(READ ${WORK}/again.bin second HEX)
expect("binary after a round trip" "${second}" "${first}")
# "-" is standard output too.
scriptel(form form.bin -o -)
expect("explicit standard output" "${status}" "0")

# What it refuses: the reason, status 1, and the file it would have replaced untouched.
file(WRITE ${WORK}/bad.dfm "object Form1: TForm1\n  Caption = ,\nend\n")
file(WRITE ${WORK}/bad.bin "older")
scriptel(form bad.dfm -o bad.bin)
expect("bad text" "${status}:${out}${err}" "1:scriptel: bad.dfm: Invalid property on line 2\n")
file(READ ${WORK}/bad.bin kept)
expect("older output" "${kept}" "older")
file(WRITE ${WORK}/cut.bin "TPF0")
scriptel(form cut.bin)
expect("cut binary" "${status}:${out}${err}" "1:scriptel: cut.bin: Stream read error\n")
file(WRITE ${WORK}/notes.txt "hello\n")
scriptel(form notes.txt)
expect("not a form" "${status}:${err}"
       "1:scriptel: notes.txt is not a form file: it starts neither with object, inherited or inline nor with the binary form's signature TPF0\n")
scriptel(form missing.dfm)
expect("missing file" "${status}:${err}" "1:scriptel: Cannot open file \"${WORK}/missing.dfm\". No such file or directory\n")
scriptel(form form.dfm -o nowhere/form.bin)
expect("unwritable output" "${status}:${err}" "1:scriptel: cannot write nowhere/form.bin: No such file or directory\n")
file(GLOB temporaries ${WORK}/.scriptel-*)
expect("temporary files" "${temporaries}" "")
scriptel(form --help)
expect("help status" "${status}" "0")
string(FIND "${out}" "-o,--output" at)
if(at EQUAL -1)
  string(APPEND failures "help does not name -o: ${out}\n")
endif()

if(failures)
  message(FATAL_ERROR "${failures}")
endif()
