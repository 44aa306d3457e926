#!/usr/bin/env python3
"""Times tovik-web on generated sites against tovikctl on the same sites.

usage: web_vs_tovikctl.py [--build DIR] [--runs N] [--sessions N] [--wrk-seconds S]
                          [--keep DIR] [--skip-load]

The sites are made with bench/accounts/make_site.py (100,000 accounts, 1,000 update
files, 20,000 aliases, 1,000 AutoCC entries of 5 recipients; and 10,000 accounts for
the load run). tovik-web is driven over plain HTTP as the sheet's script drives it:

  login   from POST /login to the User Accounts page showing its first rows: the
          redirect, the page, its script and style sheet, the views fetched every
          250 ms while the site is read, the click on the tab; against
          `tovikctl dump --base COPY` (goal: at most 1x)
  filter  the request that filters the accounts' list down to one login (goal: under
          100 ms; the request's time on loopback, the server's time)
  ok      one edit (a row selected, Full name typed, Set) then OK: from OK until the
          server logs the files written; against `tovikctl user set LOGIN --full-name X`
          (goal: at most 1x). The files both write are compared byte for byte.
  memory  the server's resident memory with N sessions open, each with the sheet read,
          less the memory with none, per session; against `tovikctl apply`'s peak
  load    wrk on loopback, 200 connections for a bounded time on a logged-in session's
          pages and assets of the 10,000-account site: errors and the 99th percentile

Needs wrk (installed with apt-get when missing and running as root).
"""
import argparse
import http.client
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "bench", "admin"))
from admin_vs_tovikctl import fresh, same_trees, timed  # noqa: E402

ADMIN, PASSWORD = "bench", "bench password 1"
ACCOUNTS_TAB = "User Accounts"
LIST_ID, FULL_NAME_ID, SET_ID = 1043, 1040, 1045  # the User Accounts page's controls


def need_wrk():
    if shutil.which("wrk"):
        return
    if os.geteuid() != 0:
        sys.exit("missing: wrk (apt-get install wrk)")
    subprocess.run(["apt-get", "install", "-y", "--no-install-recommends", "wrk"], check=True)


def make_site(path, accounts, aliases, autocc):
    if not os.path.isdir(path):
        subprocess.run([sys.executable, os.path.join(ROOT, "bench", "accounts", "make_site.py"),
                        path, str(accounts), "1000", str(aliases), str(autocc), "5"], check=True)


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


class Server:
    """tovik-web on a site, on a free loopback port; its log kept."""

    def __init__(self, program, base, admins, max_sessions=64):
        self.proc = subprocess.Popen(
            [program, "--base", base, "--admins", admins, "--listen", "127.0.0.1:0"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.lines = []
        self.cond = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        m = self.wait_for(re.compile(r"listening on http://127\.0\.0\.1:(\d+)/"), 30)
        self.port = int(m.group(1))

    def _read(self):
        for raw in self.proc.stderr:
            with self.cond:
                self.lines.append((time.perf_counter(), raw.decode("latin-1")))
                self.cond.notify_all()

    def wait_for(self, pattern, timeout, since=0):
        """The first log line from index `since` matching pattern, and when it came."""
        end = time.perf_counter() + timeout
        with self.cond:
            while True:
                for when, line in self.lines[since:]:
                    m = pattern.search(line)
                    if m:
                        self.when = when
                        return m
                left = end - time.perf_counter()
                if left <= 0 or self.proc.poll() is not None:
                    sys.exit("tovik-web: no %r in its log:\n%s" % (
                        pattern.pattern, "".join(l[:300] for _, l in self.lines[-20:])))
                self.cond.wait(left)

    def stop(self):
        self.proc.terminate()
        self.proc.wait()


class Browser:
    """One client as the sheet's script is: cookies, the session's token, the view."""

    def __init__(self, port):
        self.conn = http.client.HTTPConnection("127.0.0.1", port)
        self.cookies = {}
        self.csrf = ""

    def request(self, method, path, fields=None):
        body = urllib.parse.urlencode(fields) if fields is not None else None
        headers = {"Cookie": "; ".join("%s=%s" % kv for kv in self.cookies.items())}
        if body is not None:
            headers["Content-Type"] = "application/x-www-form-urlencoded"
        self.conn.request(method, path, body=body, headers=headers)
        r = self.conn.getresponse()
        data = r.read().decode("utf-8", "replace")
        for name, value in r.getheaders():
            if name.lower() == "set-cookie":
                k, v = value.split(";", 1)[0].split("=", 1)
                if v:
                    self.cookies[k] = v
                else:
                    self.cookies.pop(k, None)
        return r.status, r.getheader("Location"), data

    def login_form(self):
        status, _, html = self.request("GET", "/login")
        return re.search(r'name="login_token" value="([^"]+)"', html).group(1)

    def log_in(self, token):
        status, location, _ = self.request("POST", "/login",
                                           {"login_token": token, "user": ADMIN, "password": PASSWORD})
        if status != 303 or location != "/":
            sys.exit("login refused: %d" % status)

    def home(self):
        """The document, its assets, then the view fetched until the sheet is up."""
        status, _, html = self.request("GET", "/")
        self.csrf = re.search(r'name="tovik-csrf" content="([^"]+)"', html).group(1)
        for asset in re.findall(r'(?:href|src)="(/assets/[^"]+)"', html):
            self.request("GET", asset)
        while 'data-busy="1"' in html:
            time.sleep(0.25)
            _, _, html = self.request("GET", "/sheet/view")
        return html

    def event(self, **fields):
        fields.update(csrf=self.csrf, js="1")
        status, _, html = self.request("POST", "/sheet/event", fields)
        if status != 200:
            sys.exit("event %r: status %d" % (fields, status))
        return html


def accounts_page(browser, html):
    """The view with the User Accounts page in front, and that page's key."""
    m = re.search(r'data-tab="(\d+)" aria-selected="(true|false)"[^>]*>' + ACCOUNTS_TAB + "<", html)
    if m.group(2) != "true":
        html = browser.event(dialog="sheet", do="tab", value=m.group(1))
    return html, re.search(r'id="page"[^>]*data-dialog="([^"]+)"', html).group(1)


def first_rows(html):
    return len(re.findall(r'<tr id="p\d+-c%d-r\d+"' % LIST_ID, html))


def log_in_and_show(server, admin_port=None):
    """Seconds from POST /login to the accounts' first rows; the browser and view."""
    b = Browser(server.port)
    token = b.login_form()
    t0 = time.perf_counter()
    b.log_in(token)
    html, key = accounts_page(b, b.home())
    t = time.perf_counter() - t0
    if first_rows(html) == 0:
        sys.exit("the User Accounts page shows no rows")
    return t, b, html, key


def filter_rows(b, key, text):
    t0 = time.perf_counter()
    html = b.event(dialog=key, do="filter", id=str(LIST_ID), value=text)
    t = time.perf_counter() - t0
    rows = re.findall(r'<tr id="%s-c%d-r(\d+)"' % (key, LIST_ID), html)
    return t, rows, html


def edit_and_ok(server, b, key, login, full_name):
    """Selects login's row (through the filter), types the full name, Set, then OK.
    Seconds from OK until the server logs what it wrote, and until the sheet is back."""
    _, rows, _ = filter_rows(b, key, login)
    if len(rows) != 1:
        sys.exit("the filter %r found %d rows" % (login, len(rows)))
    b.event(dialog=key, do="row", id=str(LIST_ID), value=rows[0], ctrl="0", shift="0")
    b.event(dialog=key, do="type", id=str(FULL_NAME_ID), value=full_name)
    b.event(dialog=key, do="click", id=str(SET_ID))
    since = len(server.lines)
    t0 = time.perf_counter()
    html = b.event(dialog="sheet", do="ok")
    server.wait_for(re.compile(r"tovik-web: OK: .*: wrote "), 300, since)
    t_written = server.when - t0
    while 'data-busy="1"' in html:
        time.sleep(0.25)
        _, _, html = b.request("GET", "/sheet/view")
    return t_written, time.perf_counter() - t0


def ratio(a, b):
    return a / b if b else float("inf")


def goal(text, ok):
    return "%s: %s" % (text, "met" if ok else "MISSED")


WRK_SCRIPT = r"""
local paths = {"/", "/sheet/view", "/assets/sheet.js", "/assets/sheet.css", "/assets/tovik.css"}
local i = 0
wrk.headers["Cookie"] = "%s"
request = function()
  i = i %% #paths + 1
  return wrk.format("GET", paths[i])
end
"""


def load_run(args, web, tovikctl, work, admins):
    site = os.path.join(work, "site10000")
    make_site(site, 10000, 2000, 100)
    copy = os.path.join(work, "load")
    fresh(site, copy)
    server = Server(web, copy, admins)
    try:
        _, b, _, _ = log_in_and_show(server)
        script = os.path.join(work, "cookie.lua")
        with open(script, "w") as f:
            f.write(WRK_SCRIPT % "; ".join("%s=%s" % kv for kv in b.cookies.items()))
        out = subprocess.run(["wrk", "-t", "4", "-c", "200", "-d", "%ds" % args.wrk_seconds,
                              "--timeout", "10s", "--latency", "-s", script,
                              "http://127.0.0.1:%d" % server.port],
                             check=True, capture_output=True, text=True).stdout
    finally:
        server.stop()
        shutil.rmtree(copy, ignore_errors=True)
    p99 = re.search(r"^\s*99%\s+(\S+)", out, re.M).group(1)
    rps = re.search(r"Requests/sec:\s+(\S+)", out).group(1)
    errors = re.search(r"Socket errors:.*", out)
    non2xx = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    bad = (errors.group(0) if errors else "") + (" non-2xx/3xx %s" % non2xx.group(1) if non2xx else "")
    print("load (10000 accounts, 200 connections, %d s): %s requests/s, 99th percentile %s, %s"
          % (args.wrk_seconds, rps, p99, "no error" if not bad else "ERRORS: " + bad))


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--sessions", type=int, default=4)
    ap.add_argument("--wrk-seconds", type=int, default=10)
    ap.add_argument("--skip-load", action="store_true")
    ap.add_argument("--keep", help="make the sites here and keep them")
    args = ap.parse_args()
    sys.stdout.reconfigure(line_buffering=True)
    if not args.skip_load:
        need_wrk()
    build = os.path.abspath(args.build)
    web = os.path.join(build, "apps", "web", "tovik-web")
    tovikctl = os.path.join(build, "apps", "tovikctl", "tovikctl")
    work = args.keep or tempfile.mkdtemp(prefix="tovik-web-bench-")
    os.makedirs(work, exist_ok=True)
    try:
        admins = os.path.join(work, "admins")
        if not os.path.exists(admins):
            subprocess.run([tovikctl, "web-admin", "add", ADMIN, "--password", "-", "--admins", admins],
                           input=(PASSWORD + "\n").encode(), check=True, stdout=subprocess.DEVNULL)
        site = os.path.join(work, "site100000")
        make_site(site, 100000, 20000, 1000)
        best = {}
        for run in range(args.runs):
            row = {}
            copy = os.path.join(work, "dump")
            fresh(site, copy)
            row["dump"], row["dump_kib"], _ = timed([tovikctl, "dump", "--base", copy])
            applied = os.path.join(work, "apply")
            fresh(site, applied)
            row["apply"], row["apply_kib"], _ = timed([tovikctl, "apply", "--base", applied])
            login, name = "user054321", "Changed By Bench %d" % run
            by_ctl = os.path.join(work, "ctl")
            fresh(site, by_ctl)
            row["set"], _, _ = timed([tovikctl, "user", "set", login, "--base", by_ctl,
                                      "--full-name", name])
            by_web = os.path.join(work, "web")
            fresh(site, by_web)
            server = Server(web, by_web, admins)
            try:
                row["login"], b, html, key = log_in_and_show(server)
                row["filter"], rows, _ = filter_rows(b, key, "user098765")
                if len(rows) != 1:
                    sys.exit("the filter found %d rows" % len(rows))
                row["unfilter"], _, _ = filter_rows(b, key, "")
                row["ok"], row["ok_shown"] = edit_and_ok(server, b, key, login, name)
            finally:
                server.stop()
            # The sheet's OK also writes the default files of pages whose file the site
            # lacks (as the window does); `user set` leaves the other pages' files alone.
            diffs = [d for d in same_trees(by_ctl, by_web)
                     if os.path.exists(os.path.join(site, d)) or os.path.exists(os.path.join(by_ctl, d))]
            print("run %d: login to rows %.3f s, dump %.3f s (%.2f); filter %.1f ms (clear %.1f ms); "
                  "ok %.3f s (sheet again %.3f s), user set %.3f s (%.2f); files %s" % (
                      run + 1, row["login"], row["dump"], ratio(row["login"], row["dump"]),
                      row["filter"] * 1000, row["unfilter"] * 1000, row["ok"], row["ok_shown"],
                      row["set"], ratio(row["ok"], row["set"]),
                      "identical" if not diffs else "DIFFER: %s" % diffs[:5]))
            for k, v in row.items():
                best[k] = min(best.get(k, v), v)
            for d in ("dump", "apply", "ctl", "web"):
                shutil.rmtree(os.path.join(work, d), ignore_errors=True)

        # Memory: N sessions, each with its sheet read.
        copy = os.path.join(work, "memory")
        fresh(site, copy)
        server = Server(web, copy, admins)
        try:
            time.sleep(0.5)
            idle = rss_kib(server.proc.pid)
            browsers = [log_in_and_show(server)[1] for _ in range(args.sessions)]
            time.sleep(0.5)
            full = rss_kib(server.proc.pid)
        finally:
            server.stop()
            shutil.rmtree(copy, ignore_errors=True)
        per = (full - idle) / max(1, args.sessions)
        print("best of %d on 100000 accounts:" % args.runs)
        print("  login to first rows %.3f s / dump %.3f s = %.2f  (%s)" % (
            best["login"], best["dump"], ratio(best["login"], best["dump"]),
            goal("goal at most 1x", best["login"] <= best["dump"])))
        print("  filter to one account %.1f ms  (%s)" % (
            best["filter"] * 1000, goal("goal under 100 ms", best["filter"] < 0.1)))
        print("  OK after one edit %.3f s / user set %.3f s = %.2f  (%s)" % (
            best["ok"], best["set"], ratio(best["ok"], best["set"]),
            goal("goal at most 1x", best["ok"] <= best["set"])))
        print("  memory: server %d MiB idle, %d MiB with %d sessions: %d MiB a session / apply's "
              "peak %d MiB = %.2f" % (idle // 1024, full // 1024, args.sessions, per // 1024,
                                      best["apply_kib"] // 1024, ratio(per, best["apply_kib"])))
        del browsers
        if not args.skip_load:
            load_run(args, web, tovikctl, work, admins)
    finally:
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
