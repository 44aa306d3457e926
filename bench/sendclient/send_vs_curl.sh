#!/bin/bash
# Sends a large attachment (default 200 MB) through `tovikctl send` to a local SMTP sink
# and uploads the same message, already encoded, with curl; prints both times, their
# ratio and the client's peak memory. Also times coreutils `base64 -w 72` on the file.
# usage: send_vs_curl.sh TOVIKCTL [SIZE_MB]
set -euo pipefail
TOVIKCTL=$(readlink -f "$1")
SIZE_MB=${2:-200}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d /tmp/tovik-send-bench-XXXXXX)
SINK_PID=
cleanup() {
  [ -n "$SINK_PID" ] && kill "$SINK_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

head -c $((SIZE_MB * 1024 * 1024)) /dev/urandom >"$WORK/attachment.bin"

start_sink() {  # starts the sink (saving the first message's data to $1, if given)
  python3 "$HERE/smtp_sink.py" 0 "${1:-}" >"$WORK/port" &
  SINK_PID=$!
  while [ ! -s "$WORK/port" ]; do sleep 0.05; done
  PORT=$(cat "$WORK/port")
}
stop_sink() { kill "$SINK_PID"; wait "$SINK_PID" 2>/dev/null || true; SINK_PID=; rm -f "$WORK/port"; }

configure() {
  mkdir -p "$WORK/config/Vantre/Tovik"
  printf '[Flink]\nSMTPHost=127.0.0.1\nRealName=Bench\nEMail=bench@localhost\nDefaultDomain=localhost\nSMTPPort=%s\n' \
    "$PORT" >"$WORK/config/Vantre/Tovik/Flink32.ini"
}
seconds() { python3 -c 'import time; print(time.perf_counter())'; }

# The message as sent, saved once, for curl to upload.
start_sink "$WORK/message.eml"
configure
XDG_CONFIG_HOME=$WORK/config "$TOVIKCTL" send --to bench@localhost --subject bench \
  --attach "$WORK/attachment.bin"
stop_sink

best_client=999999 best_curl=999999
start_sink
configure
for run in 1 2 3; do
  t0=$(seconds)
  XDG_CONFIG_HOME=$WORK/config /usr/bin/time -v -o "$WORK/time.$run" "$TOVIKCTL" send \
    --to bench@localhost --subject bench --attach "$WORK/attachment.bin"
  t1=$(seconds)
  curl -s --url "smtp://127.0.0.1:$PORT" --mail-from bench@localhost \
    --mail-rcpt bench@localhost --upload-file "$WORK/message.eml"
  t2=$(seconds)
  best_client=$(python3 -c "print(min($best_client, $t1 - $t0))")
  best_curl=$(python3 -c "print(min($best_curl, $t2 - $t1))")
done
stop_sink
peak_kb=$(grep -h "Maximum resident" "$WORK"/time.* | awk '{print $NF}' | sort -n | tail -1)

t0=$(seconds); base64 -w 72 "$WORK/attachment.bin" >/dev/null; t1=$(seconds)
printf 'attachment: %d MB, message: %d bytes\n' "$SIZE_MB" "$(stat -c %s "$WORK/message.eml")"
printf 'tovikctl send: %.3f s   curl upload: %.3f s   ratio: %.2f\n' "$best_client" "$best_curl" \
  "$(python3 -c "print($best_client / $best_curl)")"
printf 'tovikctl peak resident memory: %d kB\n' "$peak_kb"
printf 'coreutils base64 -w 72: %.3f s (%.0f MB/s)\n' "$(python3 -c "print($t1 - $t0)")" \
  "$(python3 -c "print($SIZE_MB / ($t1 - $t0))")"
