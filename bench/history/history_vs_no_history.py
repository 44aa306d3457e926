#!/usr/bin/env python3
"""Times tovikctl with the history against --no-history on the 100,000-account site.

usage: history_vs_no_history.py TOVIKCTL ROUNDS [WORK_DIR]

Generates the site once (bench/accounts/make_site.py BASE 100000 1000 20000 1000 5),
then runs every round, on a fresh copy for each mode in turn: `apply` (which merges the
site's 1,000 update files: USERS.DAT changes and the update files go) and then
`user set` of one account's full name. Prints the median time of each with the history
and without, their ratio, and the size of the entry a one-account `user set` makes.
Run it pinned to two cores: `taskset -c 0,1 bench/history/history_vs_no_history.py ...`.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def timed(args):
    start = time.perf_counter()
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def entry_size(site):
    history = os.path.join(site, "History")
    newest = sorted(n for n in os.listdir(history) if n != "settings")[-1]
    path = os.path.join(history, newest)
    return newest, sum(os.path.getsize(os.path.join(path, f)) for f in os.listdir(path))


def main():
    tovikctl, rounds = sys.argv[1], int(sys.argv[2])
    work = sys.argv[3] if len(sys.argv) > 3 else tempfile.mkdtemp(prefix="history-bench-")
    site = os.path.join(work, "site")
    if not os.path.isdir(site):
        subprocess.run([sys.executable, os.path.join(HERE, "..", "accounts", "make_site.py"), site,
                        "100000", "1000", "20000", "1000", "5"], check=True)
    times = {(mode, step): [] for mode in ("history", "no-history") for step in ("apply", "user set")}
    sizes = []
    for r in range(rounds):
        for mode in ("history", "no-history") if r % 2 == 0 else ("no-history", "history"):
            copy = os.path.join(work, "copy")
            shutil.rmtree(copy, ignore_errors=True)
            shutil.copytree(site, copy, symlinks=True)
            extra = ["--no-history"] if mode == "no-history" else []
            times[(mode, "apply")].append(timed([tovikctl, "apply", "--base", copy] + extra))
            times[(mode, "user set")].append(timed(
                [tovikctl, "user", "set", "user%06d" % (50000 + r), "--base", copy,
                 "--full-name", "Changed %d" % r] + extra))
            if mode == "history":
                sizes.append(entry_size(copy)[1])
    for step in ("apply", "user set"):
        with_history = statistics.median(times[("history", step)])
        without = statistics.median(times[("no-history", step)])
        print("%-9s history %.3f s, --no-history %.3f s, ratio %.3f" %
              (step, with_history, without, with_history / without))
    print("entry of a one-account user set: %d bytes (median of %d)" %
          (statistics.median(sizes), len(sizes)))
    print("USERS.DAT: %d bytes" % os.path.getsize(os.path.join(site, "Config", "USERS.DAT"))
          if os.path.exists(os.path.join(site, "Config", "USERS.DAT")) else "")


if __name__ == "__main__":
    main()
