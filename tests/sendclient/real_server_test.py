#!/usr/bin/env python3
"""Sends real mail through `tovikctl send` to the mail server on 127.0.0.1:25 (see
scripts/mail-server.sh) for both builds, waits for delivery into the Maildir, and reads
the message back with the standard email parser: headers, text and every attachment
byte for byte. Then the same through the secured listeners: STARTTLS with a login on
port 587 and TLS with a login on port 465 (the certificate trusted through CAFile, the
password once stored and once given by a password command), and the refusals: a wrong
password (535), security None against the STARTTLS-only listener (530), a certificate
that is not trusted (refused before the message), and an attachment that cannot be read
(refused before connecting). Exits 77 (skipped) when no server
answers or the Maildir is unreadable; the secured part is skipped, with a note, when
its listeners or the set-up's login file are not there."""

import argparse
import email
import email.policy
import email.utils
import os
import pwd
import random
import socket
import subprocess
import sys
import tempfile
import time

SKIP = 77
HOST, PORT = "127.0.0.1", 25
TLS_DIR = os.environ.get("TOVIK_MAIL_TLS_DIR", "/etc/tovik-mail-test")


def server_answers(port=PORT):
    try:
        with socket.create_connection((HOST, port), timeout=3) as s:
            s.settimeout(3)
            return s.recv(512).startswith(b"220")
    except OSError:
        return False


def maildir():
    """The delivery Maildir when this user can read what the server puts there."""
    if os.environ.get("TOVIK_MAILDIR"):
        box = os.environ["TOVIK_MAILDIR"]
        return box if os.access(box, os.R_OK | os.X_OK) else None
    try:
        user = pwd.getpwnam(os.environ.get("TOVIK_MAIL_USER", "tovikmail"))
    except KeyError:
        return None
    if os.geteuid() not in (0, user.pw_uid):
        return None
    return os.path.join(user.pw_dir, "Maildir")


def break_long_lines(text):
    """The client's line breaking, as plainly as it can be written."""
    s = list(text)
    counter, flag, i = 0, False, 0
    while i < len(s):
        counter += 1
        if flag:
            if s[i] == " ":
                s[i] = "\r"
                s.insert(i + 1, "\n")
                counter, flag = 0, False
            elif s[i] in ",-.":
                s[i + 1:i + 1] = ["\r", "\n"]
                counter, flag = 0, False
        if s[i] == "\r" and i + 1 < len(s) and s[i + 1] == "\n":
            counter, flag = 0, False
        elif counter > 100:
            s[i:i] = ["\r", "\n"]
            i += 2
            counter, flag = 0, False
        elif counter > 80:
            flag = True
        i += 1
    return "".join(s)


def write_settings(config_home, build, mail_user, secured=None):
    secured = dict(secured or {})
    host = secured.pop("SMTPHost", HOST)
    port = secured.pop("SMTPPort", PORT)
    lines = ("[Flink]\nSMTPHost=%s\nRealName=Tovik Tester\nEMail=sender@localhost\n"
             "DefaultDomain=localhost\nSMTPPort=%d\n" % (host, port))
    lines += "".join("%s=%s\n" % item for item in secured.items())
    if build == "flink32":
        path = os.path.join(config_home, "Vantre", "Tovik", "Flink32.ini")
    else:
        path = os.path.join(config_home, "FLINK16.INI")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(lines)
    os.chmod(path, 0o600)


def find_delivered(box, token, deadline):
    while True:
        for sub in ("new", "cur"):
            d = os.path.join(box, sub)
            for name in os.listdir(d) if os.path.isdir(d) else []:
                path = os.path.join(d, name)
                with open(path, "rb") as f:
                    data = f.read()
                if token.encode() in data:
                    return path, data
        if time.time() >= deadline:
            return None, None
        time.sleep(0.2)


def check(condition, what):
    if not condition:
        raise AssertionError(what)


def run_build(tovikctl, build, box, work, mail_user, secured=None, label="plain"):
    config_home = os.path.join(work, build + "-" + label)
    write_settings(config_home, build, mail_user, secured)
    rnd = random.Random(build)
    files = [("empty.bin", b""),
             ("small.txt", b"small attachment\r\nwith two lines\n\x00\xff"),
             ("big.bin", bytes(rnd.getrandbits(8) for _ in range(5 * 1024 * 1024 + 1)))]
    paths = []
    os.makedirs(os.path.join(work, build + "-files"), exist_ok=True)
    for name, data in files:
        path = os.path.join(work, build + "-files", name)
        with open(path, "wb") as f:
            f.write(data)
        paths.append((path, name, data))

    lines = []
    for n in range(150):
        lines.append("Line %d of a long body, with words to fill it up to a fair width." % n)
    lines[10] = ".a line that starts with a period"
    lines[11] = ".."
    lines[20] = "x" * 150  # broken at 100 characters
    lines[30] = " ".join(["word"] * 40)  # broken at a space after 80
    typed = "\n".join(lines) + "\n"
    text_file = os.path.join(work, build + "-body.txt")
    with open(text_file, "w") as f:
        f.write(typed)

    token = "tovik-%s-%s-%d-%d" % (build, label, os.getpid(), int(time.time() * 1000))
    subject = "Delivery check " + token
    to_line = "%s, %s+one@localhost; %s+two@localhost" % (mail_user, mail_user, mail_user)
    cmd = [tovikctl, "send", "--build", build, "--to", to_line, "--subject", subject,
           "--text-file", text_file]
    for path, _, _ in paths:
        cmd += ["--attach", path]
    env = dict(os.environ, XDG_CONFIG_HOME=config_home)
    done = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=300)
    check(done.returncode == 0, "%s %s: tovikctl send failed: %s" % (build, label, done.stderr))

    path, data = find_delivered(box, token, time.time() + 60)
    check(data is not None, "%s: message not delivered within 60 s" % build)
    msg = email.message_from_bytes(data, policy=email.policy.default)

    check(msg["Subject"] == subject, "%s: subject %r" % (build, msg["Subject"]))
    check(msg["From"].addresses[0].addr_spec == "sender@localhost", "%s: From" % build)
    check(msg["From"].addresses[0].display_name == "Tovik Tester", "%s: From name" % build)
    to = [a.addr_spec for a in msg["To"].addresses]
    check(to == ["%s@localhost" % mail_user, "%s+one@localhost" % mail_user,
                 "%s+two@localhost" % mail_user], "%s: To %r" % (build, to))
    date = email.utils.parsedate_to_datetime(msg["Date"])
    check(abs(date.timestamp() - time.time()) < 600, "%s: Date %r" % (build, msg["Date"]))
    check(msg["Message-Id"].startswith("<") and "." in msg["Message-Id"], "%s: Message-Id" % build)
    check(msg.is_multipart() and msg.get_content_type() == "multipart/mixed",
          "%s: not multipart" % build)

    parts = list(msg.iter_parts())
    check(len(parts) == 1 + len(files), "%s: %d parts" % (build, len(parts)))
    expected_text = break_long_lines(typed.replace("\n", "\r\n")).replace("\r\n", "\n")
    got_text = parts[0].get_payload(decode=True).replace(b"\r\n", b"\n").decode("ascii")
    check(parts[0].get_content_type() == "text/plain", "%s: text part type" % build)
    check(got_text == expected_text, "%s: text differs" % build)
    for part, (_, name, data) in zip(parts[1:], paths):
        check(part.get_filename() == name, "%s: file name %r" % (build, part.get_filename()))
        check(part.get_content_type() == "application/octet-stream", "%s: type" % build)
        payload = part.get_payload(decode=True) or b""
        check(payload == data, "%s: %s differs (%d of %d bytes)" %
              (build, name, len(payload), len(data)))
    time.sleep(1)  # let the other recipients' copies arrive, then clear them all away
    while path:
        os.remove(path)
        path, _ = find_delivered(box, token, time.time())
    print("%s %s: delivered and read back: %d bytes of text, attachments %s" %
          (build, label, len(got_text), ", ".join("%s (%d)" % (n, len(d)) for _, n, d in paths)))


def secured_login():
    """The SASL account of the set-up, when this user can read it."""
    try:
        with open(os.path.join(TLS_DIR, "login")) as f:
            user, password = f.read().rstrip("\n").split("\t", 1)
        return user, password, os.path.join(TLS_DIR, "login")
    except (OSError, ValueError):
        return None


def refused(tovikctl, build, work, mail_user, box, secured, label, expected, extra=()):
    """A send that must exit 1 with `expected` in its message, and deliver nothing."""
    config_home = os.path.join(work, build + "-" + label)
    write_settings(config_home, build, mail_user, secured)
    token = "tovik-refused-%s-%s-%d" % (build, label, os.getpid())
    env = dict(os.environ, XDG_CONFIG_HOME=config_home)
    done = subprocess.run([tovikctl, "send", "--build", build, "--to", mail_user,
                           "--subject", token] + list(extra), env=env, capture_output=True,
                          text=True, timeout=120)
    check(done.returncode == 1, "%s %s: exit %d, %s" % (build, label, done.returncode,
                                                       done.stderr))
    check(expected in done.stderr, "%s %s: %r not in %r" % (build, label, expected,
                                                           done.stderr))
    password = secured.get("AuthPassword")
    if password:
        check(password not in done.stderr, "%s %s: the password is shown" % (build, label))
    path, _ = find_delivered(box, token, time.time() + 2)
    check(path is None, "%s %s: delivered all the same" % (build, label))
    print("%s %s: refused as expected: %s" % (build, label, done.stderr.strip().splitlines()[0]))


def run_secured(tovikctl, build, box, work, mail_user, login):
    user, password, login_file = login
    cert = os.path.join(TLS_DIR, "cert.pem")
    starttls = {"SMTPHost": "localhost", "SMTPPort": 587, "Security": "STARTTLS",
                "AuthUser": user, "AuthPassword": password, "CAFile": cert}
    tls = {"SMTPPort": 465, "Security": "TLS", "AuthUser": user, "CAFile": cert,
           "PasswordCommand": "cut -f2 '%s'" % login_file}
    run_build(tovikctl, build, box, work, mail_user, starttls, "starttls")
    run_build(tovikctl, build, box, work, mail_user, tls, "tls")
    refused(tovikctl, build, work, mail_user, box, dict(starttls, AuthPassword="wrong-" + password),
            "wrong-password", "535")
    refused(tovikctl, build, work, mail_user, box, {"SMTPPort": 587}, "none-to-submission",
            "530")
    refused(tovikctl, build, work, mail_user, box, dict(tls, CAFile=""), "untrusted",
            "unknown issuer")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tovikctl", required=True)
    args = parser.parse_args()
    if not server_answers():
        print("SKIP: no mail server answers on %s:%d (run scripts/mail-server.sh as root)"
              % (HOST, PORT))
        return SKIP
    box = maildir()
    if not box:
        print("SKIP: the delivery Maildir is not readable")
        return SKIP
    mail_user = os.environ.get("TOVIK_MAIL_USER", "tovikmail")
    with tempfile.TemporaryDirectory(prefix="tovik-real-send-") as work:
        try:
            for build in ("flink32", "flink16"):
                run_build(args.tovikctl, build, box, work, mail_user)
                refused(args.tovikctl, build, work, mail_user, box, {}, "unreadable-attachment",
                        "cannot be read", ("--attach", os.path.join(work, "no-such-file")))
            login = secured_login()
            if not (server_answers(587) and login):
                print("NOTE: secured listeners or %s/login missing: secured sends not tried "
                      "(run scripts/mail-server.sh as root)" % TLS_DIR)
            else:
                for build in ("flink32", "flink16"):
                    run_secured(args.tovikctl, build, box, work, mail_user, login)
        except AssertionError as e:
            print("FAIL:", e)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
