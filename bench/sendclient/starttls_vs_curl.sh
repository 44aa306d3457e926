#!/bin/bash
# Sends a large attachment (default 200 MB) through `tovikctl send` over STARTTLS with a
# login to a local SMTP sink, and uploads the same message, already encoded, with curl
# over STARTTLS (--ssl-reqd) with a login; prints both times (best of three), their
# ratio and the client's peak memory. The sink's certificate is made here.
# usage: starttls_vs_curl.sh TOVIKCTL [SIZE_MB]
set -euo pipefail
TOVIKCTL=$(readlink -f "$1")
SIZE_MB=${2:-200}
HERE=$(cd "$(dirname "$0")" && pwd)
WORK=$(mktemp -d /tmp/tovik-tls-bench-XXXXXX)
SINK_PID=
cleanup() {
  [ -n "$SINK_PID" ] && kill "$SINK_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

head -c $((SIZE_MB * 1024 * 1024)) /dev/urandom >"$WORK/attachment.bin"
openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" \
  -addext "subjectAltName=IP:127.0.0.1" -keyout "$WORK/key.pem" -out "$WORK/cert.pem" 2>/dev/null

start_sink() {  # starts the sink (saving the first message's data to $1, if given)
  python3 "$HERE/smtp_sink.py" --tls "$WORK/cert.pem" "$WORK/key.pem" 0 "${1:-}" >"$WORK/port" &
  SINK_PID=$!
  while [ ! -s "$WORK/port" ]; do sleep 0.05; done
  PORT=$(cat "$WORK/port")
}
stop_sink() { kill "$SINK_PID"; wait "$SINK_PID" 2>/dev/null || true; SINK_PID=; rm -f "$WORK/port"; }

configure() {
  mkdir -p "$WORK/config/Vantre/Tovik"
  printf '[Flink]\nSMTPHost=127.0.0.1\nRealName=Bench\nEMail=bench@localhost\nDefaultDomain=localhost\nSMTPPort=%s\nSecurity=STARTTLS\nAuthUser=bench\nAuthPassword=bench\nCAFile=%s\n' \
    "$PORT" "$WORK/cert.pem" >"$WORK/config/Vantre/Tovik/Flink32.ini"
  chmod 600 "$WORK/config/Vantre/Tovik/Flink32.ini"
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
  curl -s --url "smtp://127.0.0.1:$PORT" --ssl-reqd --cacert "$WORK/cert.pem" \
    --user bench:bench --mail-from bench@localhost --mail-rcpt bench@localhost \
    --upload-file "$WORK/message.eml"
  t2=$(seconds)
  best_client=$(python3 -c "print(min($best_client, $t1 - $t0))")
  best_curl=$(python3 -c "print(min($best_curl, $t2 - $t1))")
done
stop_sink
peak_kb=$(grep -h "Maximum resident" "$WORK"/time.* | awk '{print $NF}' | sort -n | tail -1)

printf 'attachment: %d MB, message: %d bytes, over STARTTLS\n' "$SIZE_MB" "$(stat -c %s "$WORK/message.eml")"
printf 'tovikctl send: %.3f s   curl upload: %.3f s   ratio: %.2f\n' "$best_client" "$best_curl" \
  "$(python3 -c "print($best_client / $best_curl)")"
printf 'tovikctl peak resident memory: %d kB\n' "$peak_kb"
