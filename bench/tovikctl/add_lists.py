#!/usr/bin/env python3
"""Adds long lists to a configuration document (as `tovikctl export` writes one), for the
list import benchmark: ALIASES aliases, and LISTS AutoCC entries (every other one a
mailing list), auto responders and POP connectors. PART limits the lists to one of
aliases, autocc, responders, connectors ("all" for every list); "aliases-alone" gives a
document of the aliases alone (no other part, so the import leaves the rest as it is).
usage: add_lists.py IN OUT ALIASES LISTS [PART]"""
import json
import sys

src, out, aliases, lists = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
part = sys.argv[5] if len(sys.argv) > 5 else "all"
d = json.load(open(src))
accounts = max(1, len(d.get("users", [])))


def wanted(name):
    return part in ("all", name) or (part == "aliases-alone" and name == "aliases")


if wanted("aliases"):
    d["aliases"] = [{"alias": "Alias%06d" % i, "address": "user%06d" % (i % accounts)}
                    for i in range(aliases)]
if wanted("autocc"):
    d["autocc"] = [{"address": "List%05d@example.org" % i,
                    "recipients": ["member%d.%05d@example.org" % (r, i) for r in range(2)],
                    "mailing_list": i % 2 == 1, "incoming_internet_mail": True,
                    "local_mail": i % 3 == 0} for i in range(lists)]
if wanted("responders"):
    d["responders"] = [{"address": "Info%05d@example.org" % i, "subject": "Re: %d" % i,
                        "message_file": "SYS:/MAIL/REPLY%05d.TXT" % i,
                        "reply_to": "noreply@example.org", "subscribe_list": "",
                        "unsubscribe_list": "",
                        "attachments": ["SYS:/MAIL/ATTACH%05d.TXT" % i] if i % 4 == 0 else []}
                       for i in range(lists)]
if wanted("connectors"):
    d["connectors"]["pop"] = [{"host": "Pop%05d.example.org" % i, "enabled": i % 5 != 0,
                               "user_name": "box%05d" % i, "password_stored": "%016X" % (i * 7919),
                               "delete_after_download": True, "use_last": False,
                               "enforce_max": i % 2 == 0, "max_message_kb": 1024,
                               "directive": "mailbox", "local_mailbox": "user%06d" % (i % accounts),
                               "forward_to": ""} for i in range(lists)]
if part == "aliases-alone":
    d = {"format": d["format"], "version": d["version"], "aliases": d["aliases"]}
with open(out, "w") as f:
    json.dump(d, f, indent=1)
