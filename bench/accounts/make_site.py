#!/usr/bin/env python3
"""Writes a Tovik base directory for the apply benchmark.

usage: make_site.py BASE ACCOUNTS UPDATE_FILES ALIASES AUTOCC_ENTRIES RECIPIENTS_EACH

Every account but one in a hundred already has its mailbox directory (the others get
theirs, with a welcome message, at the first apply); UPDATE_FILES accounts have an
update file waiting, so USERS.DAT is rewritten.
"""
import os
import sys


def write(path, lines):
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("latin-1"))


def main():
    base = sys.argv[1]
    accounts, updates, aliases, autocc, each = (int(a) for a in sys.argv[2:7])
    config, users = os.path.join(base, "Config"), os.path.join(base, "Users")
    for d in ("Config", "Users", "Spool", "Outbox", "Safe", "BadMsgs"):
        os.makedirs(os.path.join(base, d), exist_ok=True)

    lines = ["[UserNames]"]
    for i in range(accounts):
        n = str(i + 1)
        name = "user%06d" % i
        lines += ["EMailName" + n + "=" + name, "FullName" + n + "=User Number " + str(i),
                  "Directory" + n + "=U" + "%07d" % i, "Password" + n + "=0123456789ABCDEF",
                  "Enabled" + n + "=Yes", "RemoteEnable" + n + "=No", "NetNotify" + n + "=No",
                  "ForwardOn" + n + "=No", "KeepCopy" + n + "=No"]
        if i % 100 != 99:
            os.mkdir(os.path.join(users, "U%07d" % i))
    write(os.path.join(config, "USERS.DAT"), lines)
    step = max(1, accounts // max(1, updates))
    for i in range(0, min(accounts, updates * step), step):
        write(os.path.join(users, "U%07d.upd" % i),
              ["ACCOUNT=USER%06d" % i, "FULLNAME=Changed %d" % i, "NOTIFY=YES"])

    lines = ["[Aliasing]"]
    for i in range(aliases):
        n = "%x" % (i + 1)
        lines += ["AliasMap" + n + "=alias%06d" % i, "Alias" + n + "=user%06d" % (i % max(1, accounts))]
    write(os.path.join(config, "ALIAS.DAT"), lines)

    lines = ["[CCList]"]
    for i in range(autocc):
        n = str(i)
        lines += ["Originator" + n + "=list%05d@example.org" % i,
                  "MailList" + n + "=" + ("Yes" if i % 2 else "No"), "ApplyInbound" + n + "=Yes",
                  "ApplyLocal" + n + "=No"]
        lines += ["Recipient" + n + "=member%02d.%05d@example.org" % (r, i) for r in range(each)]
    write(os.path.join(config, "AUTOCC.DAT"), lines)


if __name__ == "__main__":
    main()
