#!/usr/bin/env python3
"""Times `user set` of one account's full name with two builds of tovikctl, alternately.

usage: user_set_two_builds.py TOVIKCTL_A TOVIKCTL_B BASE ROUNDS

BASE is a site made by `bench/accounts/make_site.py BASE 100000 1000 20000 1000 5` and
applied once (`tovikctl apply --base BASE`). Each round changes, with A then B (B then
A on odd rounds), the full name of user000005 (near the end of USERS.DAT, which is in
descending order) and of user099990 (near its start), each time to a name it does not
have yet, so that every run records a change. Prints the median wall and user CPU
time of each.
Run it pinned: `taskset -c 4,5 bench/history/user_set_two_builds.py ...`.
"""
import os
import statistics
import subprocess
import sys
import time


def timed(args):
    """The run's wall time and its user CPU time (the less noisy on a shared machine)."""
    start = time.perf_counter()
    child = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        raise SystemExit("%s exited %d" % (args[0], child.returncode))
    return wall, usage.ru_utime


def main():
    builds = {"A": sys.argv[1], "B": sys.argv[2]}
    base, rounds = sys.argv[3], int(sys.argv[4])
    users = ("user000005", "user099990")
    times = {(b, u): [] for b in builds for u in users}
    run = 0
    for r in range(rounds):
        for b in ("A", "B") if r % 2 == 0 else ("B", "A"):
            for u in users:
                run += 1
                times[(b, u)].append(timed([builds[b], "user", "set", u, "--base", base,
                                            "--full-name", "Name %d" % run]))
    for u in users:
        for what, k in (("wall", 0), ("user CPU", 1)):
            a = statistics.median(t[k] for t in times[("A", u)])
            b = statistics.median(t[k] for t in times[("B", u)])
            print("%s %s: median A %.1f ms, B %.1f ms, B/A %.3f" % (u, what, a * 1000, b * 1000, b / a))


if __name__ == "__main__":
    main()
