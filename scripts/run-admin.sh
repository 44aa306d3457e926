#!/usr/bin/env bash
# README command 1: set up the machine, build, and start the administrator.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
scripts/build.sh
exec build/apps/admin/admin "$@"
