#!/bin/bash
# Starts a local mail server for the send client's delivery test: Postfix from
# Debian's packages, listening on 127.0.0.1 only, delivering mail for
# <user>@localhost (and <user>+anything@localhost) into ~<user>/Maildir:
#   port 25   plain SMTP, as before;
#   port 587  submission: STARTTLS required, then SASL login (AUTH PLAIN / LOGIN);
#   port 465  submissions: TLS from the first byte, then SASL login.
# The secured listeners use a self-signed certificate for localhost and 127.0.0.1 made
# here, and one SASL account (Cyrus sasldb) whose password is made here at random; both
# live in $TLS_DIR: cert.pem (public), key.pem and login (user, TAB, password; root only).
# Run as root. Idempotent: installs only what is missing, keeps a valid certificate and
# the password, reconfigures and (re)starts.
# Exit status: 0 when the server answers on 127.0.0.1 ports 25, 587 and 465.
set -eu

MAIL_USER=${TOVIK_MAIL_USER:-tovikmail}
AUTH_USER=${TOVIK_MAIL_AUTH_USER:-tovikauth}
TLS_DIR=${TOVIK_MAIL_TLS_DIR:-/etc/tovik-mail-test}
LOG=${TMPDIR:-/tmp}/tovik-mail-server.log

fail() {
  echo "mail-server.sh: $*" >&2
  exit 1
}

[ "$(id -u)" -eq 0 ] || fail "must run as root"
: >"$LOG"

missing=()
for p in postfix sasl2-bin libsasl2-modules openssl; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  echo "postfix postfix/main_mailer_type select Local only" | debconf-set-selections
  echo "postfix postfix/mailname string localhost" | debconf-set-selections
  apt-get update -q >>"$LOG" 2>&1 || true
  apt-get install -y -q --no-install-recommends "${missing[@]}" >>"$LOG" 2>&1 ||
    fail "could not install ${missing[*]} (see $LOG)"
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

# The certificate of the secured listeners: kept while it is valid for another week.
install -d -m 0755 "$TLS_DIR"
if ! openssl x509 -in "$TLS_DIR/cert.pem" -noout -checkend 604800 >/dev/null 2>&1 ||
  [ ! -s "$TLS_DIR/key.pem" ]; then
  (umask 077 && openssl req -x509 -newkey rsa:2048 -nodes -days 825 -subj "/CN=localhost" \
    -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
    -keyout "$TLS_DIR/key.pem" -out "$TLS_DIR/cert.pem") >>"$LOG" 2>&1 ||
    fail "could not make the certificate (see $LOG)"
fi
chmod 0600 "$TLS_DIR/key.pem"
chmod 0644 "$TLS_DIR/cert.pem"

# The SASL account: its password made once at random, kept readable by root only.
if [ ! -s "$TLS_DIR/login" ]; then
  (umask 077 && printf '%s\t%s\n' "$AUTH_USER" "$(openssl rand -hex 16)" >"$TLS_DIR/login")
fi
chmod 0600 "$TLS_DIR/login"
AUTH_PASSWORD=$(cut -f2 "$TLS_DIR/login")
AUTH_USER=$(cut -f1 "$TLS_DIR/login")
printf '%s' "$AUTH_PASSWORD" | saslpasswd2 -p -c -u localhost -f /etc/sasldb2 "$AUTH_USER" \
  >>"$LOG" 2>&1 || fail "could not store the SASL account (see $LOG)"
chown root:postfix /etc/sasldb2
chmod 0640 /etc/sasldb2
install -d -m 0755 /etc/postfix/sasl
printf 'pwcheck_method: auxprop\nauxprop_plugin: sasldb\nsasldb_path: /etc/sasldb2\nmech_list: PLAIN LOGIN\n' \
  >/etc/postfix/sasl/smtpd.conf

# The two secured listeners (not chrooted, so that they read /etc/sasldb2).
secured=(
  "smtpd_tls_cert_file=$TLS_DIR/cert.pem"
  "smtpd_tls_key_file=$TLS_DIR/key.pem"
  "smtpd_sasl_auth_enable=yes"
  "smtpd_sasl_type=cyrus"
  "smtpd_sasl_path=smtpd"
  "smtpd_sasl_local_domain=localhost"
  "smtpd_tls_auth_only=yes"
  "smtpd_client_restrictions=permit_sasl_authenticated,reject"
  "smtpd_relay_restrictions=permit_sasl_authenticated,reject"
  "smtpd_recipient_restrictions=permit_sasl_authenticated,reject"
  # As submission servers do: EHLO must name a domain (or an address literal).
  "smtpd_helo_required=yes"
  "smtpd_helo_restrictions=reject_invalid_helo_hostname,reject_non_fqdn_helo_hostname"
)
postconf -M "submission/inet=submission inet n - n - - smtpd" \
  "submissions/inet=submissions inet n - n - - smtpd" >>"$LOG" 2>&1 ||
  fail "could not add the secured listeners"
for service in submission submissions; do
  for setting in "syslog_name=postfix/$service" "${secured[@]}"; do
    postconf -P "$service/inet/$setting" >>"$LOG" 2>&1 || fail "could not set $service $setting"
  done
done
postconf -P "submission/inet/smtpd_tls_security_level=encrypt" \
  "submissions/inet/smtpd_tls_wrappermode=yes" >>"$LOG" 2>&1 ||
  fail "could not set the security of the secured listeners"

if postfix status >/dev/null 2>&1; then
  postfix reload >>"$LOG" 2>&1 || fail "could not reload postfix (see $LOG)"
else
  postfix start >>"$LOG" 2>&1 || fail "could not start postfix (see $LOG)"
fi

# Wait for the greetings (on 465 after the handshake).
answers() {
  if [ "$1" = 465 ]; then
    timeout 3 openssl s_client -quiet -connect 127.0.0.1:465 </dev/null 2>/dev/null | head -c 3
  else
    timeout 3 bash -c "exec 3<>/dev/tcp/127.0.0.1/$1 && head -c 3 <&3" 2>/dev/null
  fi | grep -q 220
}
for port in 25 587 465; do
  i=0
  until answers $port; do
    i=$((i + 1))
    [ $i -lt 50 ] || fail "postfix does not answer on 127.0.0.1:$port (see $LOG)"
    sleep 0.2
  done
done
exit 0
