#!/bin/sh
# Runs the browser tests (tests/browser/*.test.mjs) with Node's test runner against the
# built programs; exit 77 (skipped) when node, Debian's chromium or the test's npm
# packages (scripts/setup-deps.sh installs them) are missing.
# usage: run_browser_tests.sh TOVIK_WEB TOVIKCTL SCREENSHOT_DIR
here=$(cd "$(dirname "$0")" && pwd)
chromium=${TOVIK_CHROMIUM:-/usr/bin/chromium}
command -v node >/dev/null 2>&1 || { echo "node is missing: browser tests skipped"; exit 77; }
node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 20 ? 0 : 1)' ||
  { echo "node $(node --version) is older than 20: browser tests skipped"; exit 77; }
[ -x "$chromium" ] || { echo "$chromium is missing: browser tests skipped"; exit 77; }
[ -f "$here/node_modules/playwright-core/package.json" ] ||
  { echo "$here/node_modules is missing (npm ci in tests/browser): browser tests skipped"; exit 77; }
export TOVIK_WEB="$1" TOVIKCTL="$2" TOVIK_SCREENSHOTS="$3" TOVIK_CHROMIUM="$chromium"
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
cd "$here" && exec node --test ./*.test.mjs
