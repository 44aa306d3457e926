#!/bin/bash
# Starts a local mail server for the send client's delivery test: Postfix from
# Debian's packages, listening on 127.0.0.1 port 25 only, delivering mail for
# <user>@localhost (and <user>+anything@localhost) into ~<user>/Maildir.
# Run as root. Idempotent: installs only when missing, reconfigures and (re)starts.
# Exit status: 0 when the server answers on 127.0.0.1:25, non-zero otherwise.
set -eu

MAIL_USER=${TOVIK_MAIL_USER:-tovikmail}
LOG=${TMPDIR:-/tmp}/tovik-mail-server.log

fail() {
  echo "mail-server.sh: $*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || fail "must run as root"
: >"$LOG"

if ! command -v postfix >/dev/null 2>&1 || [ ! -x /usr/sbin/postfix ]; then
  export DEBIAN_FRONTEND=noninteractive
  echo "postfix postfix/main_mailer_type select Local only" | debconf-set-selections
  echo "postfix postfix/mailname string localhost" | debconf-set-selections
  apt-get update -q >>"$LOG" 2>&1 || true
  apt-get install -y -q --no-install-recommends postfix >>"$LOG" 2>&1 ||
    fail "could not install postfix (see $LOG)"
fi

if ! id "$MAIL_USER" >/dev/null 2>&1; then
  useradd --create-home --shell /usr/sbin/nologin "$MAIL_USER" >>"$LOG" 2>&1 ||
    fail "could not create user $MAIL_USER"
fi

postconf -e \
  "inet_interfaces = 127.0.0.1" \
  "inet_protocols = ipv4" \
  "myhostname = localhost" \
  "mydestination = localhost, localhost.localdomain" \
  "mynetworks = 127.0.0.0/8" \
  "relayhost =" \
  "home_mailbox = Maildir/" \
  "mailbox_size_limit = 0" \
  "message_size_limit = 209715200" \
  "recipient_delimiter = +" \
  "smtputf8_enable = no" \
  "compatibility_level = 3.6" >>"$LOG" 2>&1 || fail "could not configure postfix"
[ -f /etc/aliases ] || echo "postmaster: root" >/etc/aliases
newaliases >>"$LOG" 2>&1 || true

if postfix status >/dev/null 2>&1; then
  postfix reload >>"$LOG" 2>&1 || fail "could not reload postfix (see $LOG)"
else
  postfix start >>"$LOG" 2>&1 || fail "could not start postfix (see $LOG)"
fi

# Wait for the greeting.
i=0
while [ $i -lt 50 ]; do
  if timeout 3 bash -c 'exec 3<>/dev/tcp/127.0.0.1/25 && head -c 3 <&3' 2>/dev/null | grep -q 220
  then
    exit 0
  fi
  i=$((i + 1))
  sleep 0.2
done
fail "postfix does not answer on 127.0.0.1:25 (see $LOG)"
