#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev libxkbcommon-dev
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev
  python3 openssl
  libssl-dev libmimalloc-dev
  libboost-dev libsodium-dev libqrencode-dev libzstd-dev
  dpkg-dev fakeroot lintian desktop-file-utils appstream
  nodejs chromium
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# npm: Debian's package, unless the installed nodejs brings its own npm.
if ! command -v npm >/dev/null 2>&1; then
  dpkg-query -W -f='${Status}' npm 2>/dev/null | grep -q "install ok installed" || missing+=(npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The browser tests' npm packages, as tests/browser/package-lock.json pins them (never a
# browser: they drive Debian's chromium). Installed when missing or not the pinned
# version; packages already there are never touched otherwise, so that a set-up without
# the registry goes on with them (and without any, the browser tests skip themselves).
browser_tests="$(dirname "$0")/../tests/browser"
pinned_packages_installed() {
  (cd "$browser_tests" && node -e '
    const lock = require("./package-lock.json").packages;
    for (const [where, entry] of Object.entries(lock)) {
      if (!where) continue;
      let installed;
      try { installed = require("./" + where + "/package.json").version; } catch { process.exit(1); }
      if (installed !== entry.version) process.exit(1);
    }' 2>/dev/null)
}
if [ ! -d "$browser_tests/node_modules" ] || ! pinned_packages_installed; then
  echo "Installing the browser tests' npm packages in $browser_tests"
  (cd "$browser_tests" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund) ||
    echo "npm ci failed in $browser_tests: the browser tests will be skipped" >&2
fi
