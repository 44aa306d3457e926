#!/bin/bash
# Times `tovikctl apply --base` on a generated site of large routing files against
# `cp -r` of the same Config directory, best of 3 with a fresh copy each time, for the
# full site and one tenfold smaller. Goals: apply <= 5x cp -r; tenfold site <= 12x.
# The generated files are what apply writes, so it leaves them as they are; the
# "changed" runs put a comment line on top of every file first, so that apply must
# replace every one of them.
# usage: apply_vs_cp.sh BUILD_DIR
set -euo pipefail
BUILD=$(readlink -f "$1")
TOVIKCTL=$BUILD/apps/tovikctl/tovikctl
MAKE_SITE=$BUILD/bench/routing/make_routing_site
WORK=$(mktemp -d /tmp/tovik-routing-bench-XXXXXX)
trap 'rm -rf "$WORK"' EXIT

now() { date +%s.%N; }
best() { printf '%s\n' "$@" | sort -g | head -1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

measure() {  # NAME SCALE [changed]: sets APPLY_<NAME>
  local name=$1 site=$WORK/$1 apply_times=() cp_times=()
  "$MAKE_SITE" "$site" "$2"
  if [ "${3:-}" = changed ]; then
    for f in "$site"/Config/*.DAT; do
      { printf '; changed\r\n'; cat "$f"; } > "$f.new" && mv "$f.new" "$f"
    done
  fi
  for _ in 1 2 3; do
    rm -rf "$WORK/run" "$WORK/copy" && mkdir -p "$WORK/copy"
    cp -r "$site" "$WORK/run"
    sync
    local t0 t1
    t0=$(now); "$TOVIKCTL" apply --base "$WORK/run" 2>"$WORK/stderr"; t1=$(now)
    apply_times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
    if [ -s "$WORK/stderr" ]; then echo "apply printed:"; head -5 "$WORK/stderr"; fi
    t0=$(now); cp -r "$site/Config" "$WORK/copy/"; t1=$(now)
    cp_times+=("$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')")
  done
  local a c
  a=$(best "${apply_times[@]}"); c=$(best "${cp_times[@]}")
  printf -v "APPLY_$name" '%s' "$a"
  printf '%-13s apply %.3f s  cp -r Config %.3f s  apply/cp %s\n' "$name" "$a" "$c" "$(ratio "$a" "$c")"
}

measure small 0.1
measure large 1
echo "growth (large apply / small apply, goal <= 12): $(ratio "$APPLY_large" "$APPLY_small")"
measure small_changed 0.1 changed
measure large_changed 1 changed
echo "growth, every file changed: $(ratio "$APPLY_large_changed" "$APPLY_small_changed")"
