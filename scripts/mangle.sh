#!/usr/bin/env bash
# Feeds randomly mangled sites to the AddressSanitizer build of tovikctl: a site is made
# (tovikctl apply --create, then filled from the seeds of fuzz/corpus), and each round
# copies it, damages its files (flipped, inserted, deleted and repeated bytes, cut
# files, over-long lines, NUL and CR bytes, removed files) and runs `tovikctl dump`
# and `tovikctl apply` on the copy. A round fails on a sanitizer report, a signal, an
# exit status other than 0 or 1, a hang, or a file written outside the base directory;
# its site is kept in build-asan/mangled/failed-<round>/.
#
#   scripts/mangle.sh [ROUNDS] [SEED]          (defaults: 200 rounds, seed 1)
#
# Builds build-asan/ as scripts/sanitize.sh does when its tovikctl is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-200}
seed=${2:-1}
tovikctl=build-asan/apps/tovikctl/tovikctl
if [ ! -x "$tovikctl" ]; then
  flags="-fsanitize=address,undefined -fno-sanitize-recover=all"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVIK_BUILD_BENCH=OFF -DTOVIK_SANITIZER=address \
    -DCMAKE_CXX_FLAGS="$flags -fno-omit-frame-pointer" -DCMAKE_EXE_LINKER_FLAGS="$flags" >/dev/null
  cmake --build build-asan --target tovikctl -j "${SANITIZE_JOBS:-$(nproc)}"
fi
command -v python3 >/dev/null || { apt-get update -q && apt-get install -y -q python3; }
export ASAN_OPTIONS="exitcode=86:abort_on_error=0:detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=86"
exec python3 - "$tovikctl" "$rounds" "$seed" <<'PY'
import os, random, shutil, subprocess, sys, tempfile

tovikctl, rounds, seed = os.path.abspath(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
corpus = "fuzz/corpus"
SEP = b"\n--8<--\n"
out_dir = os.path.abspath("build-asan/mangled")
shutil.rmtree(out_dir, ignore_errors=True)
os.makedirs(out_dir)

def seed_parts(target, name):
    with open(os.path.join(corpus, target, name), "rb") as f:
        return f.read().split(SEP)

def run(args, cwd):
    try:
        p = subprocess.run([tovikctl] + args, cwd=cwd, stdin=subprocess.DEVNULL,
                           capture_output=True, timeout=120)
        return p.returncode, p.stderr.decode("latin-1")
    except subprocess.TimeoutExpired:
        return "hang", ""

work = tempfile.mkdtemp(prefix="tovik-mangle-")
pristine = os.path.join(work, "pristine")
rc, err = run(["apply", "--base", pristine, "--create"], work)
if rc != 0:
    sys.exit("could not make the site: %s %s" % (rc, err))
config, users = os.path.join(pristine, "Config"), os.path.join(pristine, "Users")
files = {
    "USERS.DAT": seed_parts("update_merge", "two_updates.dat")[0],
    "ALIAS.DAT": seed_parts("alias_file", "aliases.dat")[0],
    "AUTOCC.DAT": seed_parts("autocc_merge", "with_subscriptions.dat")[0],
    "Subscrbe.dat": seed_parts("autocc_merge", "with_subscriptions.dat")[1],
    "PARSE.DAT": seed_parts("parse_file", "default.dat")[0],
    "DOMAIN.DAT": seed_parts("domain_file", "domains.dat")[0],
    "CONNECT.DAT": seed_parts("connect_file", "connect.dat")[0],
    "SCHEDULE.DAT": seed_parts("schedule_file", "default.dat")[0],
    "REPLACE.DAT": seed_parts("replace_file", "rules.dat")[0],
    "RESPOND.DAT": seed_parts("respond_file", "responders.dat")[0],
    "TOVIK.DAT": seed_parts("global_settings", "default.dat")[0],
}
for name, data in files.items():
    with open(os.path.join(config, name), "wb") as f: f.write(data)
updates = seed_parts("update_merge", "two_updates.dat")
for name, data in (("JSMITH.upd", updates[1]), ("AMY.upd", updates[2])):
    with open(os.path.join(users, name), "wb") as f: f.write(data)

rng = random.Random(seed)
def mangle(data):
    data = bytearray(data)
    for _ in range(rng.randint(1, 6)):
        kind = rng.randrange(8)
        at = rng.randint(0, len(data))
        if kind == 0 and data:                      # flip bytes
            for _ in range(rng.randint(1, 8)):
                data[rng.randrange(len(data))] = rng.randrange(256)
        elif kind == 1:                             # insert random bytes
            data[at:at] = bytes(rng.randrange(256) for _ in range(rng.randint(1, 32)))
        elif kind == 2:                             # delete a run
            del data[at:at + rng.randint(1, 64)]
        elif kind == 3:                             # repeat a run
            n = rng.randint(1, 200)
            data[at:at] = data[at:at + n] * rng.randint(1, 20)
        elif kind == 4:                             # cut the file
            del data[at:]
        elif kind == 5:                             # an over-long line
            data[at:at] = b"X" * rng.choice((1022, 1023, 1024, 1025, 5000)) + rng.choice((b"", b"=", b"\r\n"))
        elif kind == 6:                             # NUL, CR, LF and '=' bytes
            for _ in range(rng.randint(1, 8)):
                data.insert(rng.randint(0, len(data)), rng.choice(b"\0\r\n=[;# %*"))
        else:                                       # names that climb out
            data[at:at] = rng.choice((b"\r\nDirectory1=../../escape\r\n", b"\r\nEmailName9=z\r\nDirectory9=/tmp\r\n",
                                      b"\r\nACCOUNT=AMY\r\n", b"\r\nsales=+x@y\r\n", b"\r\nMessagePath0=../../x\r\n"))
    return bytes(data)

failures = 0
statuses = {}
for r in range(rounds):
    round_dir = os.path.join(work, "round")
    shutil.rmtree(round_dir, ignore_errors=True)
    os.makedirs(round_dir)
    base = os.path.join(round_dir, "site")
    shutil.copytree(pristine, base)
    targets = [os.path.join(d, n) for d in (os.path.join(base, "Config"), os.path.join(base, "Users"))
               for n in os.listdir(d) if os.path.isfile(os.path.join(d, n))]
    for path in rng.sample(targets, rng.randint(1, len(targets))):
        if rng.random() < 0.05:
            os.remove(path)
            continue
        with open(path, "rb") as f: data = f.read()
        with open(path, "wb") as f: f.write(mangle(data))
    kept = os.path.join(out_dir, "failed-%d" % r)
    shutil.copytree(base, os.path.join(kept, "site-before"))
    problems = []
    for args in (["dump", "--base", base], ["apply", "--base", base]):
        rc, err = run(args, round_dir)
        statuses[(args[0], rc)] = statuses.get((args[0], rc), 0) + 1
        if rc not in (0, 1) or "Sanitizer" in err or "runtime error:" in err:
            problems.append("%s: exit %s\n%s" % (args[0], rc, err[-4000:]))
    if sorted(os.listdir(round_dir)) != ["site"]:
        problems.append("written outside the base directory: %s" % os.listdir(round_dir))
    if problems:
        failures += 1
        with open(os.path.join(kept, "report.txt"), "w") as f: f.write("\n".join(problems))
        print("round %d: FAILED, see %s" % (r, kept))
    else:
        shutil.rmtree(kept)
shutil.rmtree(work, ignore_errors=True)
print("exit statuses:", ", ".join("%s %s: %d" % (c, rc, n) for (c, rc), n in sorted(statuses.items(), key=str)))
print("%d rounds, %d failed" % (rounds, failures))
sys.exit(1 if failures else 0)
PY
