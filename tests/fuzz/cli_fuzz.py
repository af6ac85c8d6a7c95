#!/usr/bin/env python3
"""Property fuzzer of the command line: runs the program without a window on
random arguments (option orders, "--option=value" forms, names that are
links, pipes, device nodes, the input itself, missing folders, read-only
files, bytes that are not UTF-8) in a folder of its own and checks, for
every run:

  * the exit status is 0 or 1, within the time limit (no hang on a pipe);
  * status 1 comes with a message "koldran: ..." on standard error, and
    then nothing in the folder has changed;
  * status 0 leaves the named output complete (a data file the program reads
    back with every line, a CSV of every line, a whole PDF), or the bytes
    went into a device;
  * the input never changes, and nothing but the named output (the file its
    links end at, as they were before the run) changes; a device or a pipe
    stays what it was, and a read-only file is not replaced.

    cli_fuzz.py --program build/koldran [--seed N] [--cases N | --seconds S]
    cli_fuzz.py --program build/koldran --replay tests/fuzz/corpus-cli/cases.jsonl

Runs are deterministic for a seed. A failing case is printed as one JSON line;
add such lines to the replayed corpus. Device nodes are made in the folder
(mknod, root only): the system's own devices are never named."""
import argparse
import hashlib
import json
import os
import random
import shutil
import stat
import subprocess
import sys
import tempfile
import time

LINES = {"tp.s2p": 5, "one.s1p": 3, "in\udcff.s2p": 5, "link_in.s2p": 5}

TWO_PORT = (b"! two-port\n# MHz S RI R 50\n"
            + b"".join(b"%d 0.1 0.2 0.9 0 0.9 0 0.2 -0.1\n" % (100 * (i + 1)) for i in range(5)))
ONE_PORT = b"# GHz S MA R 50\n1 0.5 10\n2 0.4 20\n3 0.3 30\n"

# Names an input may be given as (the first four are data files).
INPUTS = ["tp.s2p", "one.s1p", "in\udcff.s2p", "link_in.s2p", "bad.s2p", "missing.s2p", "pipe.s2p",
          "adir.s2p", "null.dev", "nodir/x.s2p"]
# Names an output may be given as: new files of every kind, the input and
# links to it, links elsewhere, pipes, devices, read-only files, folders.
OUTPUTS = ["out.dev", "out.s2p", "out.s1p", "out.ts", "out.csv", "out.pdf", "out.txt", "sub/out.csv",
           "./out.csv", "../work/out.dev", "out\udcfe.csv", "out\udce9.dev", "old.csv", "old.dev",
           "ro.csv", "ro.dev", "link_out.csv", "link_out.dev", "dangling.csv", "link_loop.csv", "pipe.csv",
           "null.dev", "null", "full.dev", "full", "adir.csv", "nodir/out.csv", "nodir/out.dev",
           "link_in.s2p", "tp.s2p", "in\udcff.s2p", "hard.s2p"]
OHMS = ["75", "1e3", "1e-50", "0", "-5", "inf", "nan", "1e39", "50,5", "abc", "1e-30"]


def enc(name):
    """A name with its non-UTF-8 bytes (kept as lone surrogates) as bytes."""
    return name.encode("utf-8", "surrogateescape")


def make_case(rng):
    mode = rng.choice(["convert", "csv", "report", "csv", "convert", "mixed"])
    given = rng.choice(INPUTS[:4]) if rng.random() < 0.75 else rng.choice(INPUTS)
    out = rng.choice(OUTPUTS)
    if rng.random() < 0.15:
        out = given  # the input itself
    groups = []
    if mode == "convert":
        groups.append(["--convert", given])
        groups.append([out])
        if rng.random() < 0.4:
            groups.append(["--renormalize", rng.choice(OHMS)])
    elif mode == "csv":
        groups.append(["--csv", out])
        groups.append([given])
        if rng.random() < 0.4:
            groups.append(["--view", rng.choice(["s", "z", "y", "Z", "vswr"])])
    elif mode == "report":
        groups.append(["--report", rng.choice(["s", "z", "y", "vswr", "q"])])
        groups.append(["--pdf", out])
        groups.append([given])
    else:  # options that do not go together, doubled or left without a value
        pool = [["--csv", out], ["--pdf", out], ["--report", "s"], ["--convert", given], [given],
                ["--renormalize", rng.choice(OHMS)], ["--view", "z"], [out], ["--csv"]]
        groups = rng.sample(pool, rng.randint(1, 4))
        if not any(g[0].startswith("--") for g in groups):
            groups.append(["--csv", out])
    rng.shuffle(groups)
    args = []
    for g in groups:
        if len(g) == 2 and g[0].startswith("--") and rng.random() < 0.3:
            args.append(g[0] + "=" + g[1])
        else:
            args.extend(g)
    if mode == "mixed":
        # The output is what the parser takes as one: the value after --csv or
        # --pdf, or the convert's second name. A value that looks like an option
        # ("--csv --pdf") is refused, so such a run must end with status 1.
        for i, arg in enumerate(args):
            if arg in ("--csv", "--pdf") and i + 1 < len(args):
                out = args[i + 1]
            elif arg.startswith(("--csv=", "--pdf=")):
                out = arg.split("=", 1)[1]
    return {"args": args, "out": out, "in": given}


def make_folder(root, devices):
    work = os.path.join(root, "work")
    os.makedirs(os.path.join(work, "sub"))
    os.makedirs(os.path.join(work, "adir.s2p"))
    os.makedirs(os.path.join(work, "adir.csv"))
    files = {"tp.s2p": TWO_PORT, "one.s1p": ONE_PORT, "in\udcff.s2p": TWO_PORT, "bad.s2p": b"# MHz S RI\n1 x\n",
             "old.csv": b"old\n", "old.dev": b"old\n", "ro.csv": b"ro\n", "ro.dev": b"ro\n",
             "sub/target.csv": b"target\n"}
    for name, data in files.items():
        with open(os.path.join(enc(work), enc(name)), "wb") as f:
            f.write(data)
    os.chmod(os.path.join(work, "ro.csv"), 0o444)
    os.chmod(os.path.join(work, "ro.dev"), 0o444)
    os.link(os.path.join(work, "tp.s2p"), os.path.join(work, "hard.s2p"))
    links = {"link_in.s2p": "tp.s2p", "link_out.csv": "sub/target.csv", "link_out.dev": "sub/new.dev",
             "dangling.csv": "sub/made.csv", "link_loop.csv": "link_loop2.csv", "link_loop2.csv": "link_loop.csv"}
    for name, target in links.items():
        os.symlink(target, os.path.join(work, name))
    for name in ["pipe.s2p", "pipe.csv"]:
        os.mkfifo(os.path.join(work, name), 0o600)
    if devices:
        os.mknod(os.path.join(work, "null"), 0o666 | stat.S_IFCHR, os.makedev(1, 3))
        os.mknod(os.path.join(work, "full"), 0o666 | stat.S_IFCHR, os.makedev(1, 7))
        os.symlink("null", os.path.join(work, "null.dev"))
        os.symlink("full", os.path.join(work, "full.dev"))
    os.makedirs(os.path.join(root, "config"))
    return work


def snapshot(work):
    """Every entry of the folder: its kind and, for files, the hash of its bytes."""
    seen = {}
    for dirpath, dirnames, filenames in os.walk(enc(work)):
        for name in dirnames + filenames:
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, enc(work))
            st = os.lstat(path)
            if stat.S_ISREG(st.st_mode):
                with open(path, "rb") as f:
                    seen[rel] = ("file", stat.S_IMODE(st.st_mode), st.st_ino, hashlib.sha256(f.read()).hexdigest())
            elif stat.S_ISLNK(st.st_mode):
                seen[rel] = ("link", os.readlink(path))
            else:
                seen[rel] = ("node", stat.S_IFMT(st.st_mode), st.st_rdev, stat.S_IMODE(st.st_mode))
    return seen


def final_target(work, name):
    """The entry a write to `name` changes: its links followed (relative to the folder)."""
    path = os.path.normpath(os.path.join(enc(work), enc(name)))
    for _ in range(40):
        if not os.path.islink(path):
            break
        path = os.path.normpath(os.path.join(os.path.dirname(path), os.readlink(path)))
    return os.path.relpath(path, enc(work))


def run(program, args, cwd, config, timeout):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env["XDG_CONFIG_HOME"] = config
    try:
        p = subprocess.run([program] + [enc(a) for a in args], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)
        return p.returncode, p.stderr
    except subprocess.TimeoutExpired:
        return None, b""


def complete_output(program, work, config, out_rel, out_name, kind, lines):
    """None when the output written is whole, else what is wrong with it."""
    path = os.path.join(enc(work), out_rel)
    if not os.path.lexists(path):
        return "no output file"
    st = os.stat(path)
    if stat.S_ISCHR(st.st_mode):
        return None  # the bytes went into the device
    if not stat.S_ISREG(st.st_mode):
        return "output is no regular file"
    with open(path, "rb") as f:
        data = f.read()
    if kind == "pdf":
        return None if data.startswith(b"%PDF-") and data.rstrip().endswith(b"%%EOF") else "PDF not whole"
    if kind == "csv":
        rows = data.split(b"\n")
        if rows[-1] != b"" or len(rows) - 2 != lines:
            return "CSV has %d lines, the data %d" % (len(rows) - 2, lines)
        widths = {len(r.split(b",")) for r in rows[:-1]}
        return None if len(widths) == 1 else "CSV rows of different widths"
    # A converted data file: the program itself reads it back, every line.
    check = tempfile.mkdtemp(prefix="koldran-fuzz-check-")
    try:
        copy = os.path.join(check, "copy" + os.path.splitext(out_name)[1])
        shutil.copyfile(path, copy)
        status, err = run(program, ["--csv", os.path.join(check, "c.csv"), copy], check, config, 30)
        if status != 0:
            return "written file does not read back: " + err.decode("utf-8", "replace")
        with open(os.path.join(check, "c.csv"), "rb") as f:
            got = f.read().count(b"\n") - 1
        return None if got == lines else "written file has %d lines, the data %d" % (got, lines)
    finally:
        shutil.rmtree(check)


def check_case(program, case, devices, timeout=30):
    """None when the run keeps every property, else the reason."""
    if not devices and any(n in ("null", "full", "null.dev", "full.dev") for n in case["args"]):
        return None  # no device nodes here (not root): the case does not apply
    root = tempfile.mkdtemp(prefix="koldran-fuzz-")
    try:
        work = make_folder(root, devices)
        before = snapshot(work)
        target = final_target(work, case["out"])
        given = final_target(work, case["in"])
        status, err = run(program, case["args"], work, os.path.join(root, "config"), timeout)
        after = snapshot(work)
        if status is None:
            return "no answer within %d s" % timeout
        if "expect" in case and status != case["expect"]:
            return "exit status %d instead of %d: %s" % (status, case["expect"], err.decode("utf-8", "replace"))
        if status not in (0, 1):
            return "exit status %d: %s" % (status, err.decode("utf-8", "replace"))
        if status == 1:
            if not err.startswith(b"koldran: ") or len(err.strip()) <= len(b"koldran:"):
                return "status 1 without a message"
            return None if before == after else "failed run changed %s" % changed(before, after)
        if given in before and before.get(given) != after.get(given):
            return "the input changed"
        others = {k for k in set(before) | set(after) if before.get(k) != after.get(k)} - {target}
        if others:
            return "more than the output changed: %s" % sorted(o.decode("utf-8", "replace") for o in others)
        # A device or a pipe stays what it was; a read-only file is not replaced on the command line.
        was = before.get(target)
        if was and was[0] == "node" and after.get(target) != was:
            return "the device or pipe %s was replaced" % target.decode("utf-8", "replace")
        if was and was[0] == "file" and was[1] & 0o222 == 0 and after.get(target) != was:
            return "the read-only file %s was replaced" % target.decode("utf-8", "replace")
        # What the arguments asked for decides the kind of the output.
        args = case["args"]
        kind = "pdf" if any(a.startswith("--report") for a in args) else \
            "csv" if any(a.startswith("--csv") for a in args) else "data"
        lines = LINES.get(case["in"], 5)
        problem = complete_output(program, work, os.path.join(root, "config"), target, case["out"], kind, lines)
        return None if problem is None else problem
    finally:
        for dirpath, dirnames, _ in os.walk(root):
            for d in dirnames:
                os.chmod(os.path.join(dirpath, d), 0o755)
        shutil.rmtree(root, ignore_errors=True)


def changed(before, after):
    return sorted(k.decode("utf-8", "replace") for k in set(before) | set(after) if before.get(k) != after.get(k))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--cases", type=int, default=0)
    parser.add_argument("--seconds", type=float, default=60)
    parser.add_argument("--replay", nargs="*", default=[])
    a = parser.parse_args()
    program = os.path.abspath(a.program)
    devices = os.geteuid() == 0
    if a.replay:
        cases = []
        for name in a.replay:
            with open(name, encoding="utf-8", errors="surrogateescape") as f:
                cases += [json.loads(line) for line in f if line.strip() and not line.startswith("#")]
    else:
        rng = random.Random(a.seed)
        cases = None
    failures = 0
    count = 0
    start = time.monotonic()
    while True:
        if cases is not None:
            if count == len(cases):
                break
            case = cases[count]
        else:
            if (a.cases and count >= a.cases) or (not a.cases and time.monotonic() - start > a.seconds):
                break
            case = make_case(rng)
        count += 1
        problem = check_case(program, case, devices)
        if problem:
            failures += 1
            print("FAILED: %s\n%s" % (problem, json.dumps(case, ensure_ascii=True)))
    print("%d cases, %d failed%s" % (count, failures, "" if a.replay else " (seed %d)" % a.seed))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
