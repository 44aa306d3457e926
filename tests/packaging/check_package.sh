#!/bin/sh
# Builds the Debian package from the build tree (stripped as it installs) and checks
# it: the files it holds (tests/packaging/expected_files.txt, plus TOVIK.NLM when the
# build was given one), no program named admin or setup in /usr/bin, an installed
# size under 15 MB, stripped programs, man pages and changelog compressed, lintian
# without errors or warnings, desktop entries and AppStream metadata that validate,
# and tovik-web's service: its settings a conffile, its maintainer scripts, and the
# unit as systemd-analyze verifies it (where it can run).
# usage: check_package.sh BUILD_DIR SOURCE_DIR CPACK   (exit 77: a tool is missing)
build=$1 source=$2 cpack=$3
for tool in "$cpack" dpkg-deb lintian desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing; skipped"; exit 77; }
done
[ -f "$build/CPackConfig.cmake" ] || { echo "$build is not a configured build; skipped"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" \
  -D CPACK_OUTPUT_FILE_PREFIX="$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; echo "FAILED: cpack"; exit 1; }
deb=$(ls "$work"/out/*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$work/cpack.log"; echo "FAILED: no package written"; exit 1; }

# The file list: regular files and links (directories follow from them).
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' |
  sort >"$work/files"
sort "$source/tests/packaging/expected_files.txt" >"$work/expected"
if grep -q 'TOVIK_NLM_PATH:FILEPATH=.' "$build/CMakeCache.txt"; then
  echo ./usr/libexec/tovik/disks/TOVIK.NLM >>"$work/expected"
  sort -o "$work/expected" "$work/expected"
fi
diff -u "$work/expected" "$work/files" >"$work/files.diff" ||
  { cat "$work/files.diff"; fail "the package's files are not the expected ones (- expected, + packaged)"; }
for name in admin setup Flink32 Flink16; do
  grep -q "^\./usr/bin/$name\( \|$\)" "$work/files" && fail "/usr/bin/$name is packaged"
done

size=$(dpkg-deb --field "$deb" Installed-Size)
[ "$size" -lt 15360 ] || fail "installed size $size KiB is not under 15 MB"
dpkg-deb --field "$deb" Depends | grep -q libmimalloc || fail "the package does not depend on mimalloc"

mkdir "$work/root"
dpkg-deb --extract "$deb" "$work/root"
for program in usr/bin/tovik-admin usr/bin/flink32 usr/bin/flink16 usr/bin/tovikctl \
               usr/bin/tovik-web usr/libexec/tovik/disks/setup; do
  [ -f "$work/root/$program" ] || continue
  if readelf --sections "$work/root/$program" | grep -q '\.symtab\|\.debug_'; then
    fail "$program is not stripped"
  fi
done
for gz in "$work"/root/usr/share/man/man[18]/*.gz "$work/root/usr/share/doc/tovik-tools/changelog.gz"; do
  gzip -t "$gz" 2>/dev/null || fail "$gz is not gzip-compressed"
done

# lintian: no error and no warning (informational tags are fine).
lintian --fail-on error,warning "$deb" >"$work/lintian" 2>&1 ||
  { grep -v '^running with root' "$work/lintian"; fail "lintian"; }
grep -q '^[EW]: ' "$work/lintian" && { grep '^[EW]: ' "$work/lintian"; fail "lintian"; }

for entry in "$work"/root/usr/share/applications/*.desktop; do
  out=$(desktop-file-validate "$entry" 2>&1)
  [ -z "$out" ] || { echo "$out"; fail "desktop-file-validate $(basename "$entry")"; }
done
appstreamcli validate --no-net "$work"/root/usr/share/metainfo/*.xml >"$work/appstream" 2>&1 ||
  { cat "$work/appstream"; fail "appstreamcli validate"; }

# tovik-web's service.
mkdir "$work/control"
dpkg-deb --control "$deb" "$work/control"
[ "$(cat "$work/control/conffiles" 2>/dev/null)" = /etc/tovik/web.ini ] ||
  fail "/etc/tovik/web.ini is not the package's one conffile"
for script in postinst prerm postrm; do
  [ -x "$work/control/$script" ] || fail "no $script"
  sh -n "$work/control/$script" || fail "$script is not valid sh"
done
grep -q '^ExecCondition=/usr/libexec/tovik/web-configured /etc/tovik/web.ini$' \
  "$work/root/lib/systemd/system/tovik-web.service" || fail "the unit does not check its settings"
if command -v systemd-analyze >/dev/null 2>&1; then
  # Verified with its programs' paths turned to those of the unpacked package.
  sed "s#=/usr/#=$work/root/usr/#" "$work/root/lib/systemd/system/tovik-web.service" \
    >"$work/tovik-web.service"
  SYSTEMD_LOG_LEVEL=warning systemd-analyze verify --man=no "$work/tovik-web.service" \
    >"$work/verify" 2>&1 || { cat "$work/verify"; fail "systemd-analyze verify"; }
  grep -v '^$' "$work/verify" && fail "systemd-analyze verify has remarks"
fi

[ $failed -eq 0 ] && echo "package $(basename "$deb"): $size KiB installed, lintian clean"
exit $failed
