#!/usr/bin/env python3
"""Times the commands that change or read one row against `apply` on the same site.

usage: one_row_commands.py ROUNDS [--adds N] NAME=TOVIKCTL [NAME=TOVIKCTL ...]

Generates the site of 100,000 accounts (bench/accounts/make_site.py BASE 100000 1000
20000 1000 5) once and runs `apply` on it once. Then, every round and for each build in
turn: `apply`, `user set` of one field, `alias add`, `user list` and a dry run of
`user add`. Prints each command's median wall time and peak memory (max RSS), and the
ratios: user set, alias add and user list against apply, the dry run of user add
against user set (time and memory).

With --adds N (default 0: left out), then times N `user add` commands in a row on a
fresh copy of the site against one `import` of a document adding the same N accounts,
for each build. Run it pinned to the cores CI has, e.g.
`taskset -c 0,1 bench/tovikctl/one_row_commands.py 5 new=build/apps/tovikctl/tovikctl`.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
MAKE_SITE = os.path.join(HERE, "..", "accounts", "make_site.py")


def run_measured(cmd):
    """Wall seconds and max RSS (MB) of one command, through wait4."""
    start = time.perf_counter()
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_RDWR)
        for fd in (0, 1, 2):
            os.dup2(devnull, fd)
        try:
            os.execv(cmd[0], cmd)
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("failed (%d): %s" % (os.waitstatus_to_exitcode(status), " ".join(cmd)))
    return elapsed, usage.ru_maxrss / 1024.0


def commands(tovikctl, base, round_no, tag=""):
    return [
        ("apply", [tovikctl, "apply", "--base", base]),
        ("user set", [tovikctl, "user", "set", "user000005", "--base", base,
                      "--full-name", "Round %d %s" % (round_no, tag)]),
        ("alias add", [tovikctl, "alias", "add", "bench%s%d" % (tag, round_no), "bench@example.com",
                       "--base", base]),
        ("user list", [tovikctl, "user", "list", "--base", base]),
        ("user add --dry-run", [tovikctl, "user", "add", "benchnew", "--base", base,
                                "--full-name", "New", "--dry-run"]),
    ]


def adds_against_import(builds, site, work, count):
    for name, tovikctl in builds:
        copy = os.path.join(work, "adds_" + name)
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(site, copy)
        start = time.perf_counter()
        for i in range(count):
            run_measured([tovikctl, "user", "add", "added%05d" % i, "--base", copy,
                          "--full-name", "Added %d" % i, "--mail-store", "A%07d" % i])
        adds = time.perf_counter() - start

        copy2 = os.path.join(work, "import_" + name)
        shutil.rmtree(copy2, ignore_errors=True)
        shutil.copytree(site, copy2)
        exported = subprocess.run([tovikctl, "export", "--base", copy2], check=True,
                                  stdout=subprocess.PIPE).stdout
        doc = json.loads(exported)
        users = doc["users"]
        template = dict(users[0])
        for i in range(count):
            u = dict(template)
            u["login"] = "added%05d" % i
            u["full_name"] = "Added %d" % i
            u["mail_store"] = "A%07d" % i  # mail stores are unique in a document
            u.pop("password_stored", None)
            u["password"] = "added%05d" % i
            users.append(u)
        document = os.path.join(work, "adds.json")
        with open(document, "w") as f:
            json.dump({"format": doc["format"], "version": doc["version"], "users": users}, f)
        imported, _ = run_measured([tovikctl, "import", document, "--base", copy2])
        print("%s: %d user add in a row %.2f s, one import of the same %.2f s: %.1fx"
              % (name, count, adds, imported, adds / imported))
        shutil.rmtree(copy, ignore_errors=True)
        shutil.rmtree(copy2, ignore_errors=True)


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    rounds = int(args.pop(0))
    adds = 0
    if args and args[0] == "--adds":
        adds = int(args[1])
        args = args[2:]
    builds = [tuple(a.split("=", 1)) for a in args]
    builds = [(n, os.path.abspath(p)) for n, p in builds]
    work = tempfile.mkdtemp(prefix="one_row_")
    try:
        site = os.path.join(work, "site")
        subprocess.run([sys.executable, MAKE_SITE, site, "100000", "1000", "20000", "1000", "5"],
                       check=True)
        run_measured([builds[0][1], "apply", "--base", site])
        times = {}
        for r in range(rounds):
            for name, tovikctl in builds:
                for what, cmd in commands(tovikctl, site, r, name):
                    times.setdefault((name, what), []).append(run_measured(cmd))
        for name, _ in builds:
            med = {}
            for what, _ in commands("", "", 0):
                samples = times[(name, what)]
                med[what] = (statistics.median(t for t, _ in samples),
                             statistics.median(m for _, m in samples))
                print("%s %-20s %7.3f s %8.1f MB" % (name, what, *med[what]))
            apply = med["apply"][0]
            print("%s user set / apply           %.2fx" % (name, med["user set"][0] / apply))
            print("%s alias add / apply          %.2fx" % (name, med["alias add"][0] / apply))
            print("%s user list / apply          %.2fx" % (name, med["user list"][0] / apply))
            print("%s dry-run add / user set     %.2fx time, %.2fx memory"
                  % (name, med["user add --dry-run"][0] / med["user set"][0],
                     med["user add --dry-run"][1] / med["user set"][1]))
        if adds:
            adds_against_import(builds, site, work, adds)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
