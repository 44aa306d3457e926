#!/usr/bin/env bash
# README command 2: set up the machine, build, and run every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
# A real mail server on loopback for the send client's end-to-end test (root only;
# without it that test skips itself).
if [ -x scripts/mail-server.sh ] && [ "$(id -u)" -eq 0 ]; then
  scripts/mail-server.sh || echo "mail server not started; its test will be skipped"
fi
scripts/build.sh
jobs=$(nproc 2>/dev/null || echo 2)
cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs"
echo "Screenshots of every window: build/screenshots/"
