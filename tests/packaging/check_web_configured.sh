#!/bin/sh
# tovik-web.service's check of /etc/tovik/web.ini (packaging/web/web-configured) on a
# table of settings files: each line is the exit status wanted, then the file's lines
# (separated by |; BASE stands for a writable directory).
# usage: check_web_configured.sh SOURCE_DIR
check=$1/packaging/web/web-configured
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/base"
: >"$work/plain-file"
failed=0
n=0
while IFS=' ' read -r want lines; do
  [ -n "$want" ] || continue
  n=$((n + 1))
  printf '%s\n' "$lines" | tr '|' '\n' | sed "s#BASE#$work/base#g; s#FILE#$work/plain-file#g" \
    >"$work/web.ini"
  sh "$check" "$work/web.ini" 2>"$work/err"
  got=$?
  if [ "$got" != "$want" ]; then
    echo "FAILED: case $n ($lines): exit $got, wanted $want"; cat "$work/err"; failed=1
  elif [ "$got" != 0 ] && ! grep -q '^tovik-web: ' "$work/err"; then
    echo "FAILED: case $n ($lines): no reason given"; failed=1
  fi
done <<'CASES'
1 #base = /srv/tovik|#admins = /var/lib/tovik-web/admins|#listen = 127.0.0.1:8025
1 base = BASE|#admins = /var/lib/tovik-web/admins
1 ;base = BASE|admins = /var/lib/tovik-web/admins
1 base = BASE|admins =
1 base = BASE|admins = x|base =
1 basement = BASE|admins = x
1 [base]|admins = x
0 base = BASE|admins = /var/lib/tovik-web/admins
0   base=BASE  |	admins	=	x	
0 [web]|base = BASE|admins = x|listen = [::1]:8025
0 base = /nonexistent|admins = x|base = BASE
255 base = /nonexistent/tovik|admins = x
255 base = FILE|admins = x
CASES
# No file at all: skipped.
sh "$check" "$work/none.ini" 2>/dev/null
[ $? = 1 ] || { echo "FAILED: a missing settings file is not skipped"; failed=1; }
[ $failed = 0 ] && echo "$n settings files checked"
exit $failed
