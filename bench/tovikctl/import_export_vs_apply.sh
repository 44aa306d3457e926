#!/bin/bash
# Times `tovikctl import` of a 100,000-account document into an empty site (made by
# `apply --create`), and `tovikctl export` of the site it gives, each against
# `tovikctl apply` on that site; best of 3, a fresh empty site for every import.
# Goal: each within 3 times apply. The import also creates 100,000 mailbox directories
# with their welcome messages, which apply on the finished site does not: an import
# with CreateWelcome=No, and one into a site whose mailboxes exist, show those parts.
# usage: import_export_vs_apply.sh TOVIKCTL [ACCOUNTS]
set -euo pipefail
TOVIKCTL=$(readlink -f "$1")
COUNT=${2:-100000}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d /tmp/tovik-import-bench-XXXXXX)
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

python3 "$HERE/make_document.py" "$WORK/doc.json" "$COUNT"
python3 - "$WORK/doc.json" "$WORK/doc-nowelcome.json" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
d["settings"] = {"CreateWelcome": "No"}
json.dump(d, open(sys.argv[2], "w"))
PY

imports=() quiet=() again=() exports=() applies=()
for _ in 1 2 3; do
  rm -rf "$WORK/site" "$WORK/quiet"
  "$TOVIKCTL" apply --base "$WORK/site" --create 2>/dev/null
  "$TOVIKCTL" apply --base "$WORK/quiet" --create 2>/dev/null
  sync
  timed imports "$TOVIKCTL" import "$WORK/doc.json" --base "$WORK/site"
  timed quiet "$TOVIKCTL" import "$WORK/doc-nowelcome.json" --base "$WORK/quiet"
  sync
  timed exports "$TOVIKCTL" export --base "$WORK/site" --output "$WORK/out.json"
  timed applies "$TOVIKCTL" apply --base "$WORK/site"
  # The same import once the mailboxes exist: what the import itself costs.
  rm "$WORK/quiet/Config/USERS.DAT"
  timed again "$TOVIKCTL" import "$WORK/doc-nowelcome.json" --base "$WORK/quiet"
done
I=$(best "${imports[@]}") Q=$(best "${quiet[@]}") G=$(best "${again[@]}") E=$(best "${exports[@]}") A=$(best "${applies[@]}")
printf 'accounts %d\n' "$COUNT"
printf 'apply                          %.3f s\n' "$A"
printf 'import (welcome messages)      %.3f s  import/apply %s\n' "$I" "$(ratio "$I" "$A")"
printf 'import (CreateWelcome=No)      %.3f s  import/apply %s\n' "$Q" "$(ratio "$Q" "$A")"
printf 'import (mailboxes there)        %.3f s  import/apply %s\n' "$G" "$(ratio "$G" "$A")"
printf 'export                         %.3f s  export/apply %s\n' "$E" "$(ratio "$E" "$A")"
