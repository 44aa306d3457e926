#!/bin/sh
# Every manual page of the package as man formats it: no warning from groff.
# usage: check_man_pages.sh SOURCE_DIR   (exit 77: man is missing)
command -v man >/dev/null 2>&1 || { echo "man is missing; skipped"; exit 77; }
failed=0
for page in "$1"/packaging/man/*.[1-8]; do
  out=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$out" ] || { echo "$out"; echo "FAILED: $(basename "$page")"; failed=1; }
done
exit $failed
