#!/usr/bin/env bash
# Builds the Debian package from a Release configuration in build-release/ and checks
# it with lintian (no error, no warning). Prints where the package is.
# usage: scripts/package.sh [-DTOVIK_NLM_PATH=/path/to/TOVIK.NLM ...]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
# Debian's hardening flags (stack protector, fortified functions, read-only
# relocations, immediate binding), as a Debian package build sets them.
# The Release configuration's own -O3 stands; no debugging information is made.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags=$(dpkg-buildflags --get CPPFLAGS)
for flag in $(dpkg-buildflags --get CXXFLAGS); do
  case $flag in -g | -O2) ;; *) cxxflags="$cxxflags $flag" ;; esac
done
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTOVIK_BUILD_TESTS=OFF -DTOVIK_BUILD_BENCH=OFF \
      "-DCMAKE_CXX_FLAGS=$cxxflags" \
      "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" \
      "$@" >/dev/null
cmake --build build-release -j "$jobs"
rm -rf build-release/packages
(cd build-release && cpack -G DEB >/dev/null)
deb=$(ls build-release/packages/*.deb)
lintian --fail-on error,warning "$deb"
echo "$deb: lintian reports no error and no warning"
