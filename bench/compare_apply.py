#!/usr/bin/env python3
"""Times several tovikctl builds side by side on the same generated sites.

usage: compare_apply.py BUILD_DIR ROUNDS NAME=TOVIKCTL [NAME=TOVIKCTL ...]

Generates the account sites of bench/accounts (10,000 and 100,000 accounts) and the
routing sites of bench/routing (tenth and full scale, and both again with every file
changed) once, then runs every round: each build's `apply` on a fresh copy of each
site, in turn, and `cp -r` of the same directories. Prints the median time of each,
apply against cp -r, and the growth from the small site to its tenfold. Run it pinned
to the cores CI has, e.g. `taskset -c 0,1 bench/compare_apply.py build 5 ...`.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def make_sites(build, work):
    sites = {}
    for name, accounts, updates, aliases, autocc in (("accounts_small", 10000, 100, 10000, 1000),
                                                     ("accounts_large", 100000, 1000, 100000, 10000)):
        path = os.path.join(work, name)
        subprocess.run([sys.executable, os.path.join(HERE, "accounts", "make_site.py"), path,
                        str(accounts), str(updates), str(aliases), str(autocc), "10"], check=True)
        sites[name] = (path, ["Config", "Users"])
    maker = os.path.join(build, "bench", "routing", "make_routing_site")
    for name, scale, changed in (("routing_small", "0.1", False), ("routing_large", "1", False),
                                 ("routing_small_changed", "0.1", True),
                                 ("routing_large_changed", "1", True)):
        path = os.path.join(work, name)
        subprocess.run([maker, path, scale], check=True, stdout=subprocess.DEVNULL)
        if changed:
            config = os.path.join(path, "Config")
            for f in os.listdir(config):
                if f.upper().endswith(".DAT"):
                    p = os.path.join(config, f)
                    with open(p, "rb") as src:
                        data = src.read()
                    with open(p, "wb") as dst:
                        dst.write(b"; changed\r\n" + data)
        sites[name] = (path, ["Config"])
    return sites


def timed(argv, **kw):
    t0 = time.perf_counter()
    subprocess.run(argv, check=True, **kw)
    return time.perf_counter() - t0


def main():
    build, rounds, builds = sys.argv[1], int(sys.argv[2]), [a.split("=", 1) for a in sys.argv[3:]]
    work = tempfile.mkdtemp(prefix="tovik-compare-")
    try:
        sites = make_sites(build, work)
        times = {(b, s): [] for b, _ in builds + [("cp", None)] for s in sites}
        run = os.path.join(work, "run")
        for _ in range(rounds):
            for site, (path, dirs) in sites.items():
                for name, tovikctl in builds:
                    shutil.rmtree(run, ignore_errors=True)
                    shutil.copytree(path, run, symlinks=True)
                    os.sync()
                    with open(os.path.join(work, "stderr"), "wb") as err:
                        times[(name, site)].append(
                            timed([tovikctl, "apply", "--base", run], stderr=err))
                shutil.rmtree(run, ignore_errors=True)
                os.makedirs(run)
                os.sync()
                times[("cp", site)].append(
                    timed(["cp", "-r"] + [os.path.join(path, d) for d in dirs] + [run + "/"]))
        med = {k: statistics.median(v) for k, v in times.items()}
        print("%-22s" % "site" + "".join("%16s" % n for n, _ in builds) + "%10s" % "cp -r")
        for site in sites:
            print("%-22s" % site + "".join("%9.3f (%4.2fx)" % (med[(n, site)], med[(n, site)] / med[("cp", site)])
                                           for n, _ in builds) + "%10.3f" % med[("cp", site)])
        for label, small, large in (("growth accounts", "accounts_small", "accounts_large"),
                                    ("growth routing", "routing_small", "routing_large"),
                                    ("growth changed", "routing_small_changed",
                                     "routing_large_changed")):
            print("%-22s" % label + "".join("%16.2f" % (med[(n, large)] / med[(n, small)]) for n, _ in builds))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
