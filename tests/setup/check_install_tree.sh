#!/bin/sh
# Installs the build into a fresh prefix and checks the tree: programs in bin/, setup
# with its disks (the programs under their disk names, linked into bin/), desktop
# entries, icons and the man pages, and tovik-web's service files, below the prefix too.
# Installed names differ from the built ones (tovik-admin, tovik-setup, flink32,
# flink16), so none collides with another package.
# usage: check_install_tree.sh BUILD_DIR [PROGRAM=BUILT_FILE]...   (exit 77: skipped)
build=${1:-$TOVIK_BUILD_DIR}
[ $# -gt 0 ] && shift
if [ -z "$build" ] || [ ! -f "$build/cmake_install.cmake" ]; then
  echo "build directory not known; skipped"
  exit 77
fi
programs=
for pair in "$@"; do
  if [ ! -f "${pair#*=}" ]; then
    echo "${pair%%=*} is not built yet; skipped"
    exit 77
  fi
  programs="$programs ${pair%%=*}"
done
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || {
  cat "$prefix.log"; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"

failed=0
want() {  # want TEST PATH
  if ! test "$1" "$prefix/$2"; then echo "missing or wrong: $2 ($1)"; failed=1; fi
}
disk_name() {
  case $1 in admin) echo ADMIN.EXE ;; Flink32) echo FLINK32.EXE ;; Flink16) echo FLINK16.EXE ;; esac
}
installed_name() {
  case $1 in admin) echo tovik-admin ;; setup) echo tovik-setup ;; Flink32) echo flink32 ;;
    Flink16) echo flink16 ;; *) echo "$1" ;; esac
}
disks=libexec/tovik/disks

for program in $programs; do
  installed=$(installed_name "$program")
  case $program in
    Flink16) want -L share/man/man1/flink16.1.gz ;;
    tovik-web) want -f share/man/man8/tovik-web.8.gz ;;
    *) want -f share/man/man1/$installed.1.gz ;;
  esac
  case $program in
    tovikctl) want -x bin/tovikctl ;;
    tovik-web)
      want -x bin/tovik-web
      want -f etc/tovik/web.ini
      want -f lib/systemd/system/tovik-web.service
      want -f lib/sysusers.d/tovik-web.conf
      want -x libexec/tovik/web-configured
      ;;
    setup)
      want -x $disks/setup
      want -L bin/tovik-setup
      [ "$(readlink -f "$prefix/bin/tovik-setup")" = "$(readlink -f "$prefix/$disks/setup")" ] ||
        { echo "bin/tovik-setup does not lead to $disks/setup"; failed=1; }
      ;;
    *)
      want -x bin/$installed
      name=$(disk_name "$program")
      want -L $disks/$name
      cmp -s "$prefix/$disks/$name" "$prefix/bin/$installed" ||
        { echo "$disks/$name is not bin/$installed"; failed=1; }
      ;;
  esac
  [ "$installed" = "$program" ] || [ ! -e "$prefix/bin/$program" ] ||
    { echo "bin/$program is installed under its build name"; failed=1; }
  case $program in
    admin|Flink32|setup)
      entry=tovik-$(echo "$program" | tr 'A-Z' 'a-z')
      want -f share/applications/$entry.desktop
      want -f share/icons/hicolor/scalable/apps/$entry.svg
      grep -qx "Exec=$installed" "$prefix/share/applications/$entry.desktop" ||
        { echo "$entry.desktop does not start $installed"; failed=1; }
      ;;
  esac
done
# Nothing installed that nobody asked for (tests, static libraries).
extra=$(cd "$prefix" && find . -name '*_tests' -o -name '*.a' | head -1)
[ -z "$extra" ] || { echo "unexpected file installed: $extra"; failed=1; }
exit $failed
