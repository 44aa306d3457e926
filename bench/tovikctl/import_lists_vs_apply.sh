#!/bin/bash
# Times `tovikctl import` of long alias, AutoCC, responder and connector lists into the
# 100,000-account site, against `tovikctl apply` of the site it gives: all four lists
# in one document with the site's own export, then each list so, then a document of the
# 100,000 aliases alone. Best of ROUNDS, a fresh copy of the site for
# every import. Goal: each import within 2 times apply.
# usage: import_lists_vs_apply.sh TOVIKCTL [ROUNDS] [ACCOUNTS] [ALIASES] [LISTS]
set -euo pipefail
TOVIKCTL=$(readlink -f "$1")
ROUNDS=${2:-3}
ACCOUNTS=${3:-100000}
ALIASES=${4:-100000}
LISTS=${5:-10000}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d /tmp/tovik-lists-bench-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

seconds() { python3 -c 'import time; print(time.perf_counter())'; }
best() { python3 -c 'import sys; print(min(float(x) for x in sys.argv[1:]))' "$@"; }
ratio() { python3 -c 'import sys; print("%.2f" % (float(sys.argv[1]) / float(sys.argv[2])))' "$1" "$2"; }
timed() {  # timed VAR COMMAND...: appends the seconds COMMAND took to array VAR
  local t0 t1
  t0=$(seconds)
  "${@:2}" >/dev/null 2>"$WORK/stderr" || { echo "failed: ${*:2}"; head -5 "$WORK/stderr"; exit 1; }
  t1=$(seconds)
  eval "$1+=(\"$(python3 -c "print($t1 - $t0)")\")"
}

# The site with every mailbox made (the first apply makes the missing ones), and its
# document: the lists are added to that, so the import changes nothing else.
python3 "$HERE/../accounts/make_site.py" "$WORK/base" "$ACCOUNTS" 0 0 0 0
"$TOVIKCTL" apply --base "$WORK/base" >/dev/null 2>&1 || true
"$TOVIKCTL" export --base "$WORK/base" --output "$WORK/base.json"

printf 'accounts %d, aliases %d, AutoCC entries, responders and connectors %d each\n' \
  "$ACCOUNTS" "$ALIASES" "$LISTS"
for part in all aliases autocc responders connectors aliases-alone; do
  python3 "$HERE/add_lists.py" "$WORK/base.json" "$WORK/$part.json" "$ALIASES" "$LISTS" "$part"
  imports=() applies=()
  for _ in $(seq "$ROUNDS"); do
    rm -rf "$WORK/site"
    cp -a "$WORK/base" "$WORK/site"
    sync
    timed imports "$TOVIKCTL" import "$WORK/$part.json" --base "$WORK/site"
    timed applies "$TOVIKCTL" apply --base "$WORK/site"
  done
  I=$(best "${imports[@]}") A=$(best "${applies[@]}")
  printf '%-13s import %8.3f s  apply %.3f s  import/apply %s\n' "$part" "$I" "$A" "$(ratio "$I" "$A")"
done
