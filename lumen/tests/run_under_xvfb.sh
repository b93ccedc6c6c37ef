#!/bin/sh
# Runs a test program on a private X server; exits 77 (skipped) when none can be started.
# The server picks a free display itself and tells it once it accepts clients, so runs that
# start together never share or race for a display number. It does not reset when its last
# client goes, so a program that looks at the display before it opens its windows finds it.
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb not found: skipped"
    exit 77
fi
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/display" || exit 1
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/server.log" &
server=$!
read -r display <"$dir/display"
if [ -z "$display" ]; then
    echo "the X server did not start: skipped"
    cat "$dir/server.log"
    exit 77
fi
DISPLAY=":$display" "$@"
status=$?
kill "$server" 2>/dev/null
wait "$server" 2>/dev/null
exit $status
