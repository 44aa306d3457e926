#!/usr/bin/env python3
"""Times `user set` of one account's full name with two builds of tovikctl, alternately.

usage: user_set_two_builds.py TOVIKCTL_A TOVIKCTL_B BASE ROUNDS

BASE is a site made by `bench/accounts/make_site.py BASE 100000 1000 20000 1000 5` and
applied once (`tovikctl apply --base BASE`). Each round changes, with A then B (B then
A on odd rounds), the full name of user000005 (near the end of USERS.DAT, which is in
descending order) and of user099990 (near its start), each time to a name it does not
have yet, so that every run records a change. Prints the median and the fastest of each.
Run it pinned: `taskset -c 4,5 bench/history/user_set_two_builds.py ...`.
"""
import statistics
import subprocess
import sys
import time


def timed(args):
    start = time.perf_counter()
    subprocess.run(args, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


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
        a = statistics.median(times[("A", u)])
        b = statistics.median(times[("B", u)])
        print("%s: median A %.1f ms, B %.1f ms, B/A %.3f; fastest A %.1f ms, B %.1f ms" % (
            u, a * 1000, b * 1000, b / a, min(times[("A", u)]) * 1000, min(times[("B", u)]) * 1000))


if __name__ == "__main__":
    main()
