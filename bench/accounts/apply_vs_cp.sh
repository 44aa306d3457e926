#!/bin/bash
# Times `tovikctl apply --base` on a generated site against `cp -r` of the same Config
# and Users directories, best of 3 with a fresh copy each time (apply consumes the
# update files), for a site of 100,000 accounts with 1,000 update files and one tenfold
# smaller (100 update files), then the same two sites without update files. Prints the
# times and the ratios (goals: apply <= 5x cp -r; the tenfold site <= 10x the time, with
# and without update files). CI has two cores: run it under `taskset -c 0,1`.
# usage: apply_vs_cp.sh TOVIKCTL
set -euo pipefail
TOVIKCTL=$(readlink -f "$1")
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d /tmp/tovik-apply-bench-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

seconds() { python3 -c 'import time; print(time.perf_counter())'; }
best() { python3 -c 'import sys; print(min(float(x) for x in sys.argv[1:]))' "$@"; }
ratio() { python3 -c 'import sys; print("%.2f" % (float(sys.argv[1]) / float(sys.argv[2])))' "$1" "$2"; }

# measure NAME ACCOUNTS UPDATES ALIASES AUTOCC: sets APPLY_<NAME> and CP_<NAME>
measure() {
  local name=$1 site=$WORK/$1
  python3 "$HERE/make_site.py" "$site" "$2" "$3" "$4" "$5" 10
  local apply_times=() cp_times=()
  for _ in 1 2 3; do
    rm -rf "$WORK/run" "$WORK/copy" && mkdir -p "$WORK/copy"
    cp -r "$site" "$WORK/run"
    sync
    local t0 t1
    t0=$(seconds)
    "$TOVIKCTL" apply --base "$WORK/run" 2>"$WORK/stderr"
    t1=$(seconds)
    apply_times+=("$(python3 -c "print($t1 - $t0)")")
    if [ -s "$WORK/stderr" ]; then echo "apply printed:"; head -5 "$WORK/stderr"; fi
    t0=$(seconds)
    cp -r "$site/Config" "$site/Users" "$WORK/copy/"
    t1=$(seconds)
    cp_times+=("$(python3 -c "print($t1 - $t0)")")
  done
  printf -v "APPLY_$name" '%s' "$(best "${apply_times[@]}")"
  printf -v "CP_$name" '%s' "$(best "${cp_times[@]}")"
  local a="APPLY_$name" c="CP_$name"
  printf '%-6s accounts %7d  apply %.3f s  cp -r %.3f s  apply/cp %s\n' "$name" "$2" "${!a}" "${!c}" \
    "$(ratio "${!a}" "${!c}")"
  rm -rf "$site" "$WORK/run" "$WORK/copy"
}

measure small 10000 100 10000 1000
measure large 100000 1000 100000 10000
measure small0 10000 0 10000 1000
measure large0 100000 0 100000 10000
echo "growth (large apply / small apply, goal <= 10): $(ratio "$APPLY_large" "$APPLY_small")"
echo "growth without update files (goal <= 10): $(ratio "$APPLY_large0" "$APPLY_small0")"
