#!/usr/bin/env python3
"""Times the admin window on generated sites against tovikctl on the same sites.

usage: admin_vs_tovikctl.py [--build DIR] [--tovikctl PATH] [--runs N] [--sizes A,B,...]
                            [--updates N] [--keep DIR]

For each size (accounts; default 10000 and 100000, each with 1,000 update files, and
as many aliases and a tenth as many AutoCC entries) a site is generated with
bench/accounts/make_site.py. Each run takes a fresh copy of it for every program:

  dump    `tovikctl dump --base COPY` (reads every page's file, prints JSON)
  apply   `tovikctl apply --base COPY` (reads, merges, writes everything)
  ready   admin started on COPY under a 1366x768 virtual display, until the sheet is
          shown on its first tab with "Reading Users" closed and the program idle
          (the TOVIK_ADMIN_READY_LOG line)
  ok      from the mouse click on OK until admin has ended

and the peak resident memory of each process. The files admin wrote are compared with
those tovikctl apply wrote, byte for byte. Prints every run, the best of the runs, and
the ratios ready/dump, ok/apply and admin memory/apply memory (goals: <= 1, <= 1.5,
<= 1.5), and the window's size (goal: within 1366 x 720).

Needs Xvfb and xdotool (installed with apt-get when missing and running as root).
The tovikctl compared with is the build's own unless --tovikctl names another (for
instance main's).
"""
import argparse
import filecmp
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
READY = re.compile(rb"admin ready: window (\d+) x (\d+) at (-?\d+),(-?\d+); OK at (-?\d+),(-?\d+)")


def need_tools():
    missing = [p for t, p in (("Xvfb", "xvfb"), ("xdotool", "xdotool")) if not shutil.which(t)]
    if not missing:
        return
    if os.geteuid() != 0:
        sys.exit("missing: %s (apt-get install %s)" % (" ".join(missing), " ".join(missing)))
    subprocess.run(["apt-get", "install", "-y", "--no-install-recommends"] + missing, check=True)


class Display:
    """A virtual X display of 1366x768."""

    def __enter__(self):
        r, w = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(w), "-screen", "0", "1366x768x24", "-nolisten", "tcp"],
            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                sys.exit("Xvfb did not start")
            number += chunk
        os.close(r)
        self.name = ":" + number.decode().strip()
        return self

    def __exit__(self, *exc):
        self.proc.terminate()
        self.proc.wait()


def timed(argv, env=None, stdout=subprocess.DEVNULL):
    """Runs argv; returns (seconds, peak resident KiB, exit status)."""
    t0 = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, stdout=stdout, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(proc.pid, 0)
    t1 = time.perf_counter()
    err = proc.stderr.read()
    proc.returncode = os.waitstatus_to_exitcode(status)
    if proc.returncode != 0 or err:
        print("  %s printed: %s (exit %d)" % (os.path.basename(argv[0]), err[:300], proc.returncode))
    return t1 - t0, usage.ru_maxrss, proc.returncode


def run_admin(admin, base, display, work, extra_env=None, lines=None, click_ok=True):
    """Starts admin on base; returns (ready seconds, ok seconds, peak KiB, window size).

    extra_env is added to its environment; the lines it printed up to the ready line
    are appended to lines when given. Without click_ok admin is ended once ready, with
    nothing written (ok seconds and peak memory are then None)."""
    config = os.path.join(work, "xdg")
    runtime = os.path.join(work, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    os.makedirs(os.path.join(config, "Vantre", "Tovik"), exist_ok=True)
    with open(os.path.join(config, "Vantre", "Tovik", "ADMIN.ini"), "w") as f:
        f.write("[Config]\nConfigDir=%s/\n" % base)
    env = dict(os.environ, DISPLAY=display, XDG_CONFIG_HOME=config, TOVIK_ADMIN_READY_LOG="1",
               QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime, **(extra_env or {}))
    env.pop("WAYLAND_DISPLAY", None)
    t0 = time.perf_counter()
    proc = subprocess.Popen([admin], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    line = b""
    for line in proc.stderr:
        if lines is not None:
            lines.append(line)
        if READY.search(line):
            break
    t_ready = time.perf_counter() - t0
    m = READY.search(line)
    if not m:
        proc.kill()
        sys.exit("admin ended without being ready: %r" % line)
    w, h, _, _, ok_x, ok_y = (int(g) for g in m.groups())
    if not click_ok:
        proc.kill()
        proc.wait()
        return t_ready, None, None, (w, h)
    t1 = time.perf_counter()
    subprocess.run(["xdotool", "mousemove", str(ok_x), str(ok_y), "click", "1"], check=True,
                   env=dict(env))
    # Waits for the end, giving up when OK could not be reached (a window off the screen).
    while True:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid:
            break
        if time.perf_counter() - t1 > 120:
            proc.kill()
            sys.exit("admin did not end after OK was clicked at %d,%d (window %d x %d)" % (ok_x, ok_y, w, h))
        time.sleep(0.002)
    t_ok = time.perf_counter() - t1
    rest = proc.stderr.read()
    if rest:
        print("  admin printed: %r" % rest[:300])
    return t_ready, t_ok, usage.ru_maxrss, (w, h)


def same_trees(a, b):
    """The relative paths whose presence or bytes differ between two trees."""
    diffs = []
    for root, dirs, files in os.walk(a):
        rel = os.path.relpath(root, a)
        other = os.path.join(b, rel)
        for name in files:
            p, q = os.path.join(root, name), os.path.join(other, name)
            if not os.path.exists(q) or not filecmp.cmp(p, q, shallow=False):
                diffs.append(os.path.join(rel, name))
        for name in dirs:
            if not os.path.isdir(os.path.join(other, name)):
                diffs.append(os.path.join(rel, name) + "/")
    for root, dirs, files in os.walk(b):
        rel = os.path.relpath(root, b)
        for name in files + dirs:
            if not os.path.exists(os.path.join(a, rel, name)):
                diffs.append(os.path.join(rel, name))
    return diffs


def fresh(site, dest):
    shutil.rmtree(dest, ignore_errors=True)
    subprocess.run(["cp", "-r", site, dest], check=True)
    subprocess.run(["sync"])


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--tovikctl")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--sizes", default="10000,100000")
    ap.add_argument("--updates", type=int, default=1000)
    ap.add_argument("--keep", help="make the sites here and keep them")
    args = ap.parse_args()
    sys.stdout.reconfigure(line_buffering=True)
    need_tools()
    admin = os.path.join(os.path.abspath(args.build), "apps", "admin", "admin")
    tovikctl = os.path.abspath(args.tovikctl or os.path.join(args.build, "apps", "tovikctl", "tovikctl"))
    print("admin:    %s\ntovikctl: %s" % (admin, tovikctl))
    work = args.keep or tempfile.mkdtemp(prefix="tovik-admin-bench-")
    os.makedirs(work, exist_ok=True)
    try:
        with Display() as display:
            for accounts in (int(s) for s in args.sizes.split(",")):
                site = os.path.join(work, "site%d" % accounts)
                if not os.path.isdir(site):
                    subprocess.run([sys.executable, os.path.join(ROOT, "bench", "accounts", "make_site.py"),
                                    site, str(accounts), str(args.updates), str(accounts),
                                    str(accounts // 10), "10"], check=True)
                best = {}
                for run in range(args.runs):
                    row = {}
                    copy = os.path.join(work, "dump")
                    fresh(site, copy)
                    row["dump"], row["dump_kib"], _ = timed([tovikctl, "dump", "--base", copy])
                    applied = os.path.join(work, "apply")
                    fresh(site, applied)
                    row["apply"], row["apply_kib"], _ = timed([tovikctl, "apply", "--base", applied])
                    ran = os.path.join(work, "admin")
                    fresh(site, ran)
                    row["ready"], row["ok"], row["admin_kib"], size = run_admin(admin, ran, display.name, work)
                    diffs = same_trees(applied, ran)
                    print("%7d accounts run %d: dump %.3f s  ready %.3f s (%.2f)  apply %.3f s  "
                          "ok %.3f s (%.2f)  memory apply %d MiB admin %d MiB (%.2f)  window %d x %d  "
                          "files %s" % (
                              accounts, run + 1, row["dump"], row["ready"], row["ready"] / row["dump"],
                              row["apply"], row["ok"], row["ok"] / row["apply"], row["apply_kib"] // 1024,
                              row["admin_kib"] // 1024, row["admin_kib"] / row["apply_kib"], size[0], size[1],
                              "identical" if not diffs else "DIFFER: %s" % diffs[:5]))
                    for k, v in row.items():
                        best[k] = min(best.get(k, v), v)
                print("%7d accounts best: ready/dump %.3f/%.3f = %.2f  ok/apply %.3f/%.3f = %.2f  "
                      "memory admin/apply %d/%d MiB = %.2f" % (
                          accounts, best["ready"], best["dump"], best["ready"] / best["dump"], best["ok"],
                          best["apply"], best["ok"] / best["apply"], best["admin_kib"] // 1024,
                          best["apply_kib"] // 1024, best["admin_kib"] / best["apply_kib"]))
                for d in ("dump", "apply", "admin"):
                    shutil.rmtree(os.path.join(work, d), ignore_errors=True)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
