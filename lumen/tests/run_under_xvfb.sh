#!/bin/sh
# Runs a test program on a private X server; exits 77 (skipped) when none can be started.
for tool in xvfb-run xauth; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "$tool not found: skipped"
        exit 77
    fi
done
exec xvfb-run -a -s "-screen 0 1024x768x24" "$@"
