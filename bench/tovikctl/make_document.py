#!/usr/bin/env python3
"""Writes a configuration document of N accounts (and N/10 aliases), as
`tovikctl export` writes one, for the import benchmark.
usage: make_document.py FILE ACCOUNTS [PLAIN]   (PLAIN: plain passwords, else stored forms)"""
import json
import random
import sys

path, count = sys.argv[1], int(sys.argv[2])
plain = len(sys.argv) > 3 and sys.argv[3] == "plain"
rng = random.Random(20261221)
users = []
for i in range(count):
    login = "user%06d" % i
    u = {"login": login, "full_name": "User Number %d" % i, "mail_store": "u%07d" % i}
    if plain:
        u["password"] = "pw%d" % rng.randrange(10**6)
    else:
        u["password_stored"] = "%016X" % rng.randrange(16**16)
    u.update({"enabled": True, "user_update": i % 3 == 0, "notify": False, "notify_name": "",
              "forward": i % 7 == 0, "forward_to": "fw%d@example.org" % i if i % 7 == 0 else "",
              "keep_copy": False, "print_queue": ""})
    users.append(u)
rng.shuffle(users)  # any order: the import puts them in list order
aliases = [{"alias": "alias%05d" % i, "address": "user%06d" % (i * 10)} for i in range(count // 10)]
with open(path, "w") as f:
    json.dump({"format": "tovik-configuration", "version": 1, "users": users, "aliases": aliases}, f, indent=1)
