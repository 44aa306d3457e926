#!/usr/bin/env python3
"""The longest gap between two event passes of the admin window on a large site.

usage: event_gaps.py [--build DIR] [--runs N] [--accounts N] [--updates N]
                     [--aliases N] [--autocc N] [--keep DIR]

Generates a site with bench/accounts/make_site.py (default 1,000,000 accounts with
1,000 update files, as many aliases and a tenth as many AutoCC entries), starts admin
on it under a 1366x768 virtual display with TOVIK_ADMIN_GAP_LOG set, and reads the
longest time its event thread went without an event pass from its first pass until
the sheet was ready and idle. admin is ended once ready, so nothing is written and
every run reads the same site. Prints every run with its gaps over 50 ms, and the
worst against the goal of 100 ms.

Needs Xvfb and xdotool (installed with apt-get when missing and running as root).
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

from admin_vs_tovikctl import ROOT, Display, need_tools, run_admin

GAPS = re.compile(rb"admin event gaps: longest ([\d.]+) ms \(ending at ([\d.]+) ms\), "
                  rb"first pass at (-?[\d.]+) ms, (\d+) passes")
LONG_GAP = re.compile(rb"admin event gap: ")
GOAL_MS = 100.0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--accounts", type=int, default=1000000)
    ap.add_argument("--updates", type=int, default=1000)
    ap.add_argument("--aliases", type=int, help="default: as many as accounts")
    ap.add_argument("--autocc", type=int, help="default: a tenth of the accounts")
    ap.add_argument("--keep", help="make the site here and keep it (an existing one is reused)")
    args = ap.parse_args()
    sys.stdout.reconfigure(line_buffering=True)
    need_tools()
    admin = os.path.join(os.path.abspath(args.build), "apps", "admin", "admin")
    aliases = args.accounts if args.aliases is None else args.aliases
    autocc = args.accounts // 10 if args.autocc is None else args.autocc
    work = args.keep or tempfile.mkdtemp(prefix="tovik-gap-bench-")
    os.makedirs(work, exist_ok=True)
    site = os.path.join(work, "site%d" % args.accounts)
    try:
        if not os.path.isdir(site):
            subprocess.run([sys.executable, os.path.join(ROOT, "bench", "accounts", "make_site.py"),
                            site, str(args.accounts), str(args.updates), str(aliases), str(autocc),
                            "10"], check=True)
        worst = 0.0
        with Display() as display:
            for run in range(args.runs):
                lines = []
                ready, _, _, _ = run_admin(admin, site, display.name, work,
                                           extra_env={"TOVIK_ADMIN_GAP_LOG": "1"}, lines=lines,
                                           click_ok=False)
                m = next((GAPS.search(l) for l in lines if GAPS.search(l)), None)
                if not m:
                    sys.exit("admin printed no event gap line: %r" % lines[-3:])
                gap, end, first, passes = float(m[1]), float(m[2]), float(m[3]), int(m[4])
                worst = max(worst, gap)
                print("%d accounts run %d: ready %.3f s  longest gap %.1f ms (ending at %.0f ms)  "
                      "first pass at %.0f ms  %d passes" % (args.accounts, run + 1, ready, gap, end,
                                                             first, passes))
                for l in lines:
                    if LONG_GAP.search(l):
                        print("  " + l.decode().strip())
        print("%d accounts: longest gap between event passes %.1f ms (goal <= %.0f ms): %s" % (
            args.accounts, worst, GOAL_MS, "met" if worst <= GOAL_MS else "NOT MET"))
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
