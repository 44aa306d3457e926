#!/usr/bin/env bash
# README command 1: set up the machine, build, and start the administrator.
# On a workstation that has no Tovik directory configured yet, a sample base directory
# is created first (and named in the per-user setting), so the sheet opens at once.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
scripts/build.sh
store="${XDG_CONFIG_HOME:-$HOME/.config}/Vantre/Tovik/ADMIN.ini"
if ! grep -qi '^ConfigDir=' "$store" 2>/dev/null; then
  sample="${XDG_DATA_HOME:-$HOME/.local/share}/tovik/sample/"
  build/apps/tovikctl/tovikctl apply --base "$sample" --create 2>/dev/null
  mkdir -p "$(dirname "$store")"
  printf '[Config]\nConfigDir=%s\n' "$sample" >> "$store"
  echo "No Tovik directory was configured: using the sample site $sample"
fi
exec build/apps/admin/admin "$@"
