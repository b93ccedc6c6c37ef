#!/bin/sh
# Rebuilds the expected output NAME.out of every NAME.pas here from Free Pascal's run of it
# (fpc -Mdelphi). Run it by hand when a program changes; the tests themselves need no fpc.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for src in "$here"/*.pas; do
  name=$(basename "$src" .pas)
  cp "$src" "$work/$name.pas"
  if ! fpc -Mdelphi -O- -v0 -FE"$work" "$work/$name.pas" >"$work/$name.log" 2>&1; then
    cat "$work/$name.log" >&2
    echo "$name: fpc failed" >&2
    exit 1
  fi
  (cd "$work" && LANG=C.UTF-8 ./"$name" </dev/null >"$here/$name.out")
  echo "$name.out"
done
