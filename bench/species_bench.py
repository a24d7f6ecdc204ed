#!/usr/bin/env python3
"""Runs the species benchmark: generates (once) the synthetic species files asked for, then times on
each of them, in the same run, the baselines (wc -l, the Python count, a dd of the saved project's
size), the end-to-end driver and its CPU seconds for 1, 2, 4 and 8 workers, the open of the saved
project and the engine's stages for 1, 2, 4 and 8 workers, with their peak memory.
Every run is watched: one that outgrows the memory it may use is killed and reported as not
completed. Prints a Markdown report with the goals met or missed and writes it to OUT/species.md.
Called by scripts/bench.
"""
import argparse
import datetime
import hashlib
import os
import platform
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# 20,000 atoms of a cellulose-like system. small, medium and large differ only in their number of
# blocks; long adds per block a few clusters of formulas no earlier block had, so that the distinct
# formulas (the columns of the molecules table) grow with the run. wide and wide-long are smaller
# blocks (about 130 species) each bringing a few new formulas, as real runs do: 5,000 blocks and about
# 100 M cells, 15,000 blocks and about 800 M cells. large is run on request only.
DATASETS = [
    ("small", ["--atoms", "20000", "--blocks", "700", "--species", "330", "--seed", "1"], 3),
    ("medium", ["--atoms", "20000", "--blocks", "7000", "--species", "330", "--seed", "1"], 2),
    ("long", ["--atoms", "20000", "--blocks", "15000", "--species", "330", "--seed", "1", "--own", "2.5"], 2),
    ("wide", ["--atoms", "20000", "--blocks", "5000", "--species", "130", "--seed", "1", "--own", "3.7"], 2),
    ("wide-long", ["--atoms", "20000", "--blocks", "15000", "--species", "130", "--seed", "1", "--own", "3.4"], 2),
    ("large", ["--atoms", "20000", "--blocks", "25000", "--species", "330", "--seed", "1"], 1),
]
DEFAULT_SIZES = "small,medium,long,wide,wide-long"

# Goals the figures are held against.
GOAL_WC_RATIO = 20.0  # species stage with the most workers over wc -l
GOAL_PYTHON_SPEEDUP = 5.0  # end to end against the Python baseline, on medium
GOAL_WORKER_SPEEDUP = 4.0  # species stage, most workers against 1
GOAL_BYTES_PER_MOLECULE = 16  # peak of the end-to-end run on medium: at most 16 B per molecule
GOAL_BYTES_PER_CELL = 8  # plus 8 B per cell of the molecules table
GOAL_LONG_PEAK = 16 << 30  # long must run end to end and open within this peak
GOAL_WIDE_SPEEDUP = 10.0  # end to end against the Python count, on wide
GOAL_WIDE_LONG_SPEEDUP = 3.0  # and on wide-long
GOAL_CPU_GROWTH = 1.5  # end to end: CPU seconds of the most workers over those of 1

# No run may take more than this, nor push the machine's free memory below the floor: other work
# on the machine must not be pushed out. A run over either is killed and reported as not completed.
RUN_MEMORY_CAP = 8 << 30
# long is held to its peak goal, so its runs may hold that much.
RUN_MEMORY_CAPS = {"long": max(RUN_MEMORY_CAP, GOAL_LONG_PEAK)}
MEMORY_MARGIN = 3 << 30  # kept free at the start of a run
MEMORY_FLOOR = 3 << 29  # a run is killed when the machine's free memory falls below this


def log(msg):
    print(msg, file=sys.stderr, flush=True)


class DidNotComplete(Exception):
    """A run that failed or was killed; the text says why."""


def meminfo_bytes(key):
    """A figure of /proc/meminfo ("MemAvailable", "MemFree") in bytes."""
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) * 1024
    return 0


def available_bytes():
    return meminfo_bytes("MemAvailable")


def free_bytes():
    """Memory no page holds: below it, every page a run touches must first be reclaimed."""
    return meminfo_bytes("MemFree")


def resident_bytes(pid):
    try:
        with open(f"/proc/{pid}/statm") as f:
            return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")
    except (OSError, IndexError, ValueError):
        return 0


def memory_limit(cap=RUN_MEMORY_CAP):
    """What the next run may hold: the cap, or less when the machine has less to spare."""
    return min(cap, available_bytes() - MEMORY_MARGIN)


def gib(n):
    return f"{n / 2**30:.3g} GiB"


def timed_run(cmd, pin, stdout=subprocess.DEVNULL, limit=None):
    """Runs cmd; returns (wall seconds, peak resident KiB of the process, stdout text or None, CPU
    seconds: user + system of the process and its threads).
    Raises DidNotComplete when it fails, or when its resident memory passes `limit` bytes or the
    machine's free memory falls below the floor (it is then killed)."""
    capture = stdout == subprocess.PIPE
    limit = memory_limit() if limit is None else limit
    if limit <= 0:
        raise DidNotComplete(f"not run: {gib(available_bytes())} free, {gib(MEMORY_MARGIN)} must stay free")
    with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
        t0 = time.perf_counter()
        proc = subprocess.Popen(pin + cmd, stdout=out if capture else subprocess.DEVNULL, stderr=err)
        killed = []
        done = threading.Event()

        def watch():
            # Beside the wait, so that the wall time is not rounded up to the polling interval.
            while not done.wait(0.02):
                resident = resident_bytes(proc.pid)
                if resident > limit:
                    killed.append(f"killed at {gib(resident)} resident, over its limit of {gib(limit)}")
                elif available_bytes() < MEMORY_FLOOR:
                    killed.append(f"killed at {gib(resident)} resident: the machine's free memory fell below "
                                  f"{gib(MEMORY_FLOOR)}")
                else:
                    continue
                proc.kill()
                return

        watcher = threading.Thread(target=watch, daemon=True)
        watcher.start()
        # Waited for without reaping: the watcher never signals a pid that another process may have by then.
        os.waitid(os.P_PID, proc.pid, os.WEXITED | os.WNOWAIT)
        wall = time.perf_counter() - t0
        done.set()
        watcher.join()
        _, status, usage = os.wait4(proc.pid, 0)
        proc.returncode = os.waitstatus_to_exitcode(status)
        if killed:
            raise DidNotComplete(killed[0])
        if proc.returncode != 0:
            err.seek(0)
            tail = err.read()[-2000:]
            log(f"{' '.join(cmd)} failed ({proc.returncode}): {tail}")
            last = tail.strip().splitlines()[-1][:200] if tail.strip() else ""
            raise DidNotComplete(f"failed with exit code {proc.returncode}" + (f": {last}" if last else ""))
        text = None
        if capture:
            out.seek(0)
            text = out.read()
    return wall, usage.ru_maxrss, text, usage.ru_utime + usage.ru_stime


def best(runs):
    """Best of several timed runs: lowest wall time, highest peak memory seen, lowest CPU seconds."""
    return min(r[0] for r in runs), max(r[1] for r in runs), min(r[3] for r in runs)


def stage_lines(text):
    stages = {}
    for line in text.splitlines():
        f = line.split()
        if len(f) == 6 and f[0] == "stage":
            stages[f[1]] = (float(f[2]), int(f[3]), int(f[4]), float(f[5]))
    return stages


def generate(gen, out_dir, name, args):
    path = os.path.join(out_dir, f"{name}.species.out")
    meta = path + ".params"
    with open(os.path.join(HERE, "gen_species.cpp"), "rb") as f:
        key = hashlib.sha256(f.read()).hexdigest()[:16] + " " + " ".join(args)
    if os.path.exists(path) and os.path.exists(meta):
        with open(meta) as f:
            lines = f.read().splitlines()
        if lines and lines[0] == key:
            return path, lines[1]
    log(f"generating {path}")
    proc = subprocess.run([gen] + args + ["--out", path], stderr=subprocess.PIPE, text=True, check=True)
    stats = proc.stderr.strip().splitlines()[-1]
    with open(meta, "w") as f:
        f.write(key + "\n" + stats + "\n")
    return path, stats


def warm(path):
    with open(path, "rb") as f:
        while f.read(1 << 24):
            pass


def fmt(v, digits=2):
    if v is None:
        return "n/a"
    if isinstance(v, str):
        return v
    if v >= 100:
        return f"{v:.0f}"
    if v >= 10:
        return f"{v:.1f}"
    return f"{v:.{digits}f}" if v >= 0.01 else f"{v:.4f}"


def ratio(a, b):
    if a is None or b is None or b == 0:
        return None
    return a / b


def table(headers, rows):
    out = ["| " + " | ".join(headers) + " |", "|" + "|".join("---" for _ in headers) + "|"]
    for r in rows:
        out.append("| " + " | ".join(r) + " |")
    return "\n".join(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True, help="the Release build folder")
    ap.add_argument("--out", required=True, help="where the inputs are cached and the report is written")
    ap.add_argument("--sizes", default=DEFAULT_SIZES, help=f"of {','.join(d[0] for d in DATASETS)}")
    ap.add_argument("--cpus", default="1,2,4,8")
    ap.add_argument("--cores", type=int, default=8, help="cores the runs are pinned to")
    ap.add_argument("--report", default="species.md", help="the report's file name in OUT")
    args = ap.parse_args()

    bindir = os.path.join(args.build, "bin")
    gen = os.path.join(bindir, "gen_species")
    stages_bin = os.path.join(bindir, "bench_species_stages")
    driver = os.path.join(bindir, "nivarel-analyzer")
    have_stages = os.path.exists(stages_bin)
    have_driver = os.path.exists(driver)
    os.makedirs(args.out, exist_ok=True)
    runs_dir = os.path.join(args.out, "runs")
    os.makedirs(runs_dir, exist_ok=True)
    cores = min(args.cores, os.cpu_count() or 1)
    pin = ["taskset", "-c", f"0-{cores - 1}"] if shutil.which("taskset") else []
    cpus = [int(c) for c in args.cpus.split(",")]
    top = max(cpus)
    sizes = args.sizes.split(",")
    unknown = [s for s in sizes if s not in [d[0] for d in DATASETS]]
    if unknown:
        sys.exit(f"unknown sizes: {', '.join(unknown)}")

    # Peak of a whole run per molecule and per goal byte, the highest seen so far: a file whose
    # whole run would not fit by both measures is not tried.
    learned = {"molecule": None, "goal": None}

    def learn(peak_bytes, r):
        for key, per in (("molecule", peak_bytes / r["molecules"]), ("goal", peak_bytes / goal_bytes(r))):
            learned[key] = max(learned[key] or 0.0, per)

    def estimate(r):
        if learned["molecule"] is None:
            return None
        return int(min(learned["molecule"] * r["molecules"], learned["goal"] * goal_bytes(r)) * 1.1)

    results = []
    for name, gen_args, repeat in DATASETS:
        if name not in sizes:
            continue
        path, stats = generate(gen, args.out, name, gen_args)
        cap = RUN_MEMORY_CAPS.get(name, RUN_MEMORY_CAP)
        load_before = os.getloadavg()[0]
        free_before = free_bytes()
        st = dict(kv.split("=", 1) for kv in re.findall(r"(\S+=\S+)", stats))
        r = {
            "name": name,
            "repeat": repeat,
            "bytes": os.path.getsize(path),
            "blocks": int(st["blocks"]),
            "molecules": int(st["molecules"]),
            "species": float(st["species/block"]),
            "distinct": int(re.search(r"distinct formulas=(\d+)", stats).group(1)),
            "stages": {},
            "failed": {},  # what did not complete: run label -> why
            "notes": [],
        }
        r["cells"] = r["blocks"] * r["distinct"]  # one row per timestep, one column per formula
        warm(path)
        log(f"[{name}] wc -l")
        r["wc"] = best([timed_run(["wc", "-l", path], pin, limit=memory_limit(cap))
                        for _ in range(max(3, repeat))])
        log(f"[{name}] python count")
        try:
            r["python"] = best(
                [timed_run([sys.executable, os.path.join(HERE, "baseline_species.py"), path], pin,
                           limit=memory_limit(cap))
                 for _ in range(max(2, repeat))])
        except DidNotComplete as e:
            r["failed"]["python"] = str(e)
            r["notes"].append(f"the Python count did not complete: {e}")

        results_dir = os.path.join(runs_dir, name)

        def fresh():
            shutil.rmtree(results_dir, ignore_errors=True)
            if os.path.exists(results_dir + ".nvk"):
                os.remove(results_dir + ".nvk")

        def attempt(label, cmd, times, stdout=subprocess.DEVNULL, before=None):
            """`times` runs of cmd; None with a note when one does not complete."""
            runs = []
            for _ in range(times):
                if before:
                    before()
                try:
                    runs.append(timed_run(cmd, pin, stdout=stdout, limit=memory_limit(cap)))
                except DidNotComplete as e:
                    r["failed"][label] = str(e)
                    r["notes"].append(f"{label} did not complete: {e}")
                    if "killed at" in str(e):
                        learn(memory_limit_seen(str(e)), r)
                    return None
            return runs

        need = estimate(r)
        whole = True
        if need is not None and need > memory_limit(cap):
            whole = False
            r["failed"]["end to end"] = "not run"
            r["notes"].append(f"end to end and open not run: a whole run needs about {gib(need)} by the files "
                              f"before, {gib(max(0, memory_limit(cap)))} may be used")
        log(f"[{name}] memory: {gib(available_bytes())} free, a run may use {gib(max(0, memory_limit(cap)))}"
            + (f", estimated {gib(need)}" if need else ""))
        engine_args = ["--specs", path, "--results", results_dir, "--atoms", "C", "H", "O"]
        r["e2e_by"] = {}
        r["digests"] = {}
        if have_driver and whole:
            for n in [top] + [c for c in cpus if c != top]:
                log(f"[{name}] end to end, {n} workers")
                e2e = attempt("end to end" if n == top else f"end to end with {n} workers",
                              [driver] + engine_args + ["--cpu", str(n)], repeat, before=fresh)
                if not e2e:
                    break
                r["e2e_by"][n] = best(e2e)
                r["digests"][n] = project_digest(results_dir)
                if n != top:
                    continue
                r["e2e"] = r["e2e_by"][n]
                learn(r["e2e"][1] * 1024, r)
                r["project_bytes"] = sum(
                    os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(results_dir) for f in fs)
                # The time to write as many bytes to the same disk, into a file made anew as the driver's are.
                dd_path = os.path.join(runs_dir, "dd.bin")

                def drop_dd():
                    if os.path.exists(dd_path):
                        os.remove(dd_path)

                log(f"[{name}] dd of {r['project_bytes'] / 1e6:.0f} MB")
                dd = attempt("dd", ["dd", "if=/dev/zero", f"of={dd_path}", "bs=1M", f"count={r['project_bytes']}",
                                    "iflag=count_bytes", "status=none"], max(3, repeat), before=drop_dd)
                drop_dd()
                if dd:
                    r["dd"] = best(dd)
                if have_stages:
                    log(f"[{name}] open the saved project")
                    opens = attempt("open", [stages_bin, "open", results_dir + ".nvk"], repeat,
                                    stdout=subprocess.PIPE)
                    if opens:
                        r["open"] = best([(stage_lines(o[2])["opening"][0], o[1], None, o[3]) for o in opens])
        if have_stages:
            # Species processing alone (nothing saved) where a whole run does not fit.
            mode = "run" if whole and "end to end" not in r["failed"] else "species"
            if mode == "species":
                r["notes"].append("engine stages timed on species processing alone (nothing saved)")
            for n in cpus:
                log(f"[{name}] engine stages, {n} workers")
                runs = attempt(f"the stage run with {n} workers", [stages_bin, mode] + engine_args + ["--cpu", str(n)],
                               repeat, stdout=subprocess.PIPE, before=fresh)
                if not runs:
                    break  # more workers need no less memory
                attempts = [(wall, peak, stage_lines(out)) for wall, peak, out, _ in runs]
                r["stages"][n] = min(attempts, key=lambda a: a[2]["species"][0])
        fresh()
        r["load"] = (load_before, os.getloadavg()[0])
        r["free"] = free_before
        results.append(r)

    report = render(results, cpus, top, cores, pin, have_stages, have_driver)
    with open(os.path.join(args.out, args.report), "w") as f:
        f.write(report)
    print(report)


def project_digest(results_dir):
    """One digest over the saved files but options.dp, which records the worker count."""
    h = hashlib.sha256()
    for d, _, files in sorted(os.walk(results_dir)):
        for f in sorted(files):
            rel = os.path.relpath(os.path.join(d, f), results_dir)
            if rel == os.path.join("dump", "options.dp"):
                continue
            h.update(rel.encode() + b"\0")
            with open(os.path.join(d, f), "rb") as stream:
                while chunk := stream.read(1 << 24):
                    h.update(chunk)
    return h.hexdigest()


def goal_bytes(r):
    return GOAL_BYTES_PER_MOLECULE * r["molecules"] + GOAL_BYTES_PER_CELL * r["cells"]


def memory_limit_seen(text):
    """The limit a killed run passed, from its DidNotComplete text."""
    m = re.search(r"killed at ([0-9.]+) GiB", text)
    return float(m.group(1)) * 2**30 if m else 0.0


def render(results, cpus, top, cores, pin, have_stages, have_driver):
    cpu_model = ""
    try:
        with open("/proc/cpuinfo") as f:
            m = re.search(r"model name\s*:\s*(.*)", f.read())
            cpu_model = m.group(1).strip() if m else ""
    except OSError:
        pass
    rev = subprocess.run(["git", "-C", ROOT, "rev-parse", "--short", "HEAD"], capture_output=True,
                         text=True).stdout.strip()
    repeats = ", ".join(f"{r['repeat']} ({r['name']})" for r in results)
    lines = [
        "# Species benchmark",
        "",
        f"{datetime.datetime.utcnow():%Y-%m-%d %H:%M} UTC, revision {rev or 'unknown'}, {cpu_model}, "
        f"{os.cpu_count()} cores, runs pinned to {cores} cores{'' if pin else ' (taskset missing: not pinned)'}. "
        f"Files page-cached; each figure the best of {repeats} runs. Release build. A run may hold at most "
        f"{gib(RUN_MEMORY_CAP)} ({', '.join(f'{gib(c)} on {n}' for n, c in RUN_MEMORY_CAPS.items())}) and the "
        f"machine's free memory less {gib(MEMORY_MARGIN)} at its start, and is "
        f"stopped should the free memory fall below {gib(MEMORY_FLOOR)}; one that goes over is killed and "
        "counts as not completed.",
        "",
    ]
    if not have_stages:
        lines += ["The engine's stage exports are not built yet: only the baselines are measured.", ""]
    if have_stages and not have_driver:
        lines += ["`nivarel-analyzer` is not built yet: no end-to-end or open figures.", ""]

    for r in results:
        for note in r["notes"]:
            lines += [f"**{r['name']}**: {note}.", ""]
    lines += ["## Inputs", "",
              "Cells = timesteps x distinct formulas, the cells of the molecules table. Load = the machine's "
              "1-minute load average before and after the file's runs (other work on the machine competes for "
              "the pinned cores and makes the times noisier); free = the machine's memory that no page held at their "
              "start (a run that needs more waits for the kernel to reclaim pages, writes above all).", "", table(
        ["file", "MB", "blocks", "molecules", "species / block", "distinct formulas", "cells",
         "saved project MB", "load", "free GiB"],
        [[r["name"], fmt(r["bytes"] / 1e6), str(r["blocks"]), f"{r['molecules']:,}", fmt(r["species"]),
          str(r["distinct"]), f"{r['cells']:,}", fmt(r["project_bytes"] / 1e6) if "project_bytes" in r else "n/a",
          f"{r['load'][0]:.0f} / {r['load'][1]:.0f}", f"{r['free'] / 2**30:.1f}"]
         for r in results]), ""]

    def cpu(r, n):
        s = r["stages"].get(n)
        return s[2]["species"][3] if s and "species" in s[2] else None

    def stage(r, n, key):
        s = r["stages"].get(n)
        return s[2][key][0] if s and key in s[2] else None

    def teardown(r):
        s = r["stages"].get(top)
        return s[0] - sum(v[0] for v in s[2].values()) if s else None

    def timed(r, key):
        return r[key][0] if key in r else None

    # The times of every stage, with the run a missing figure belongs to.
    columns = ([("init scan", lambda r: stage(r, top, "initialize"), f"the stage run with {top} workers")] +
               [(f"species {n}w", lambda r, n=n: stage(r, n, "species"), f"the stage run with {n} workers")
                for n in cpus] +
               [(f"post {top}w", lambda r: stage(r, top, "postprocessing"), f"the stage run with {top} workers"),
                (f"end to end {top}w", lambda r: timed(r, "e2e"), "end to end"),
                ("open", lambda r: timed(r, "open"), "open")])

    def lost(r, run):
        """n/c where the run did not complete (or a run before it stopped the file's runs), else n/a."""
        if r["failed"].get(run) or (run.startswith("the stage run") and
                                    any(k.startswith("the stage run") for k in r["failed"])) or (
                run == "open" and "end to end" in r["failed"]):
            return "n/c"
        return "n/a"

    def cell(r, get, run, base=None):
        v = get(r)
        if v is None:
            return lost(r, run)
        if base is None:
            return fmt(v, 3)
        b = r[base][0] if base in r else None
        return fmt(ratio(v, b)) if b else "n/a"

    lines += ["## Times (seconds)", "",
              "Engine stages from `bench_species_stages` (species = species processing with its tables, "
              f"post = post-processing with the dumps, exit = process wall time past the stages: start-up and "
              f"freeing the state at exit); end to end = `nivarel-analyzer --cpu {top}`. n/c = did not "
              "complete (see the notes above), n/a = not measured.", "",
              table(["file", "wc -l", "Python"] + [c[0] for c in columns[:-2]] + [f"exit {top}w"] +
                    [c[0] for c in columns[-2:]],
                    [[r["name"], fmt(r["wc"][0], 3),
                      fmt(r["python"][0]) if "python" in r else lost(r, "python")] +
                     [cell(r, get, run) for _, get, run in columns[:-2]] +
                     [fmt(teardown(r), 3) if teardown(r) is not None else lost(r, f"the stage run with {top} workers")] +
                     [cell(r, get, run) for _, get, run in columns[-2:]]
                     for r in results]), ""]
    for base, label in (("wc", "`wc -l`"), ("python", "the Python count")):
        lines += [f"## Times over {label} (same run)", "",
                  table(["file"] + [c[0] for c in columns],
                        [[r["name"]] + [cell(r, get, run, base) for _, get, run in columns] for r in results]), ""]

    def e2e_cpu(r, n):
        return r["e2e_by"][n][2] if n in r["e2e_by"] else None

    def e2e_wall(r, n):
        return r["e2e_by"][n][0] if n in r["e2e_by"] else None

    lines += ["## End to end against the baselines (same run)", "",
              f"end to end = `nivarel-analyzer --cpu {top}` (reads the file, builds the tables, writes the "
              "project); Python count = `bench/baseline_species.py` without a CSV (counts per formula and "
              "timestep into dicts, writes nothing); dd = `dd` of as many bytes as the saved project holds, "
              "to a new file on the same disk.", "",
              table(["file", "saved MB", "end to end", "Python count", "wc -l", "dd", "Python / end to end",
                     "end to end / wc -l", "end to end / dd", "Python / dd"],
                    [[r["name"], fmt(r["project_bytes"] / 1e6) if "project_bytes" in r else "n/a",
                      cell(r, lambda r: timed(r, "e2e"), "end to end"),
                      fmt(timed(r, "python")) if "python" in r else lost(r, "python"), fmt(r["wc"][0], 3),
                      fmt(timed(r, "dd"), 3) if "dd" in r else lost(r, "dd"),
                      fmt(ratio(timed(r, "python"), timed(r, "e2e"))), fmt(ratio(timed(r, "e2e"), r["wc"][0])),
                      fmt(ratio(timed(r, "e2e"), timed(r, "dd"))), fmt(ratio(timed(r, "python"), timed(r, "dd")))]
                     for r in results]), ""]

    def same(r):
        if len(r["digests"]) < 2:
            return "n/a"
        return "yes" if len(set(r["digests"].values())) == 1 else "NO"

    lines += ["## End to end by workers", "",
              "Wall and CPU seconds (user + system, all threads) of `nivarel-analyzer --cpu N`; CPU x 1w = CPU "
              "seconds against those of one worker. Same files = the saved files (options.dp aside, which "
              "records the worker count) have the same bytes for every worker count; digest = the start of their "
              "SHA-256 (paths included, so the same between runs into the same folder).", "",
              table(["file"] + [f"wall {n}w" for n in cpus] + [f"CPU {n}w" for n in cpus] +
                    [f"CPU {n}w x 1w" for n in cpus if n != 1] + ["same files", "digest"],
                    [[r["name"]] + [fmt(e2e_wall(r, n), 3) for n in cpus] + [fmt(e2e_cpu(r, n), 3) for n in cpus] +
                     [fmt(ratio(e2e_cpu(r, n), e2e_cpu(r, 1))) for n in cpus if n != 1] + [same(r)] +
                     [f"`{r['digests'][top][:12]}`" if top in r["digests"] else "n/a"]
                     for r in results]), ""]

    small = results[0] if results else None

    def per_block(r):
        s = stage(r, top, "species")
        return s / r["blocks"] * 1e6 if s is not None else None

    lines += ["## Ratios", "", table(
        ["file", "Python / end to end", f"speed-up 1w to {top}w", f"cores busy in species {top}w",
         f"species {top}w µs per block", f"per block vs {small['name'] if small else 'first'}", "end to end MB/s"],
        [[r["name"], fmt(ratio(timed(r, "python"), timed(r, "e2e"))),
          fmt(ratio(stage(r, 1, "species"), stage(r, top, "species"))), fmt(ratio(cpu(r, top), stage(r, top, "species"))),
          fmt(per_block(r)),
          fmt(ratio(per_block(r), per_block(small))),
          fmt(ratio(r["bytes"] / 1e6, timed(r, "e2e")))]
         for r in results]), ""]

    def held(r):
        s = r["stages"].get(top)
        if not s or "species" not in s[2] or "ready" not in s[2]:
            return None
        return (s[2]["species"][1] - s[2]["ready"][1]) * 1024

    def peak(r, key):
        return r[key][1] * 1024 if key in r else None

    def mem(r, v, run, per):
        if v is None:
            return lost(r, run)
        return fmt(ratio(v, per)) if per else fmt(v / 1e6)

    lines += ["## Memory", "",
              "Peak = peak resident memory of the end-to-end run (run) and of opening the saved project (open), "
              "in MB, in bytes per molecule of the file and as the ratio peak / (16 * molecules + 8 * cells) "
              "(at most 1 is the goal); held = resident growth over species processing (molecules and tables) "
              f"with {top} workers.", "",
              table(["file", "molecules", "cells", "run peak MB", "run B / molecule", "run / (16 m + 8 c)",
                     "open peak MB", "open B / molecule", "open / (16 m + 8 c)", "held MB", "held B / molecule",
                     "Python peak MB"],
                    [[r["name"], f"{r['molecules']:,}", f"{r['cells']:,}"] +
                     [mem(r, peak(r, "e2e"), "end to end", per) for per in (None, r["molecules"], goal_bytes(r))] +
                     [mem(r, peak(r, "open"), "open", per) for per in (None, r["molecules"], goal_bytes(r))] +
                     [mem(r, held(r), f"the stage run with {top} workers", per) for per in (None, r["molecules"])] +
                     [fmt(r["python"][1] / 1024) if "python" in r else lost(r, "python")]
                     for r in results]), ""]

    lines += ["## Goals", ""] + goals(results, cpus, top, stage) + [""]
    return "\n".join(lines)


def goals(results, cpus, top, stage):
    by_name = {r["name"]: r for r in results}
    out = []

    def verdict(ok):
        return "met" if ok else "missed"

    medium = by_name.get("medium")
    text = (f"- Peak of the end-to-end run on medium at most {GOAL_BYTES_PER_MOLECULE} B per molecule + "
            f"{GOAL_BYTES_PER_CELL} B per cell: ")
    if medium is None:
        out.append(text + "not measured (medium not run).")
    elif "e2e" not in medium:
        out.append(text + f"missed (did not complete: {medium['failed'].get('end to end', 'not run')}).")
    else:
        p = medium["e2e"][1] * 1024
        out.append(text + f"{verdict(p <= goal_bytes(medium))} ({p / 1e6:.0f} MB = "
                   f"{p / medium['molecules']:.0f} B per molecule, {p / goal_bytes(medium):.2f}x of "
                   f"{goal_bytes(medium) / 1e6:.0f} MB).")

    long_ = by_name.get("long")
    text = f"- long completes end to end and its project opens, each under {gib(GOAL_LONG_PEAK)} peak: "
    if long_ is None:
        out.append(text + "not measured (long not run).")
    elif "e2e" not in long_:
        out.append(text + f"missed (end to end did not complete: {long_['failed'].get('end to end', 'not run')}).")
    elif "open" not in long_:
        out.append(text + f"missed (open did not complete: {long_['failed'].get('open', 'not run')}).")
    else:
        run_peak, open_peak = long_["e2e"][1] * 1024, long_["open"][1] * 1024
        out.append(text + f"{verdict(max(run_peak, open_peak) <= GOAL_LONG_PEAK)} (end to end {gib(run_peak)}, "
                   f"open {gib(open_peak)}).")

    text = f"- End to end at least {GOAL_PYTHON_SPEEDUP:.0f}x faster than the Python count on medium: "
    if medium is None:
        out.append(text + "not measured (medium not run).")
    elif "e2e" not in medium or "python" not in medium:
        out.append(text + "missed (did not complete).")
    else:
        x = medium["python"][0] / medium["e2e"][0]
        out.append(text + f"{verdict(x >= GOAL_PYTHON_SPEEDUP)} ({x:.1f}x).")

    for key, goal in (("wide", GOAL_WIDE_SPEEDUP), ("wide-long", GOAL_WIDE_LONG_SPEEDUP)):
        r = by_name.get(key)
        text = f"- End to end at least {goal:.0f}x faster than the Python count on {key}: "
        if r is None:
            out.append(text + f"not measured ({key} not run).")
        elif "e2e" not in r or "python" not in r:
            out.append(text + "missed (did not complete).")
        else:
            x = r["python"][0] / r["e2e"][0]
            dd = f"; its bytes alone (dd) take {r['dd'][0] / r['python'][0]:.2f}x of the Python count" if "dd" in r else ""
            out.append(text + f"{verdict(x >= goal)} ({x:.2f}x{dd}).")

    text = f"- End to end with {top} workers at most {GOAL_CPU_GROWTH}x the CPU seconds of 1 worker: "
    grown = [(r["e2e_by"][top][2] / r["e2e_by"][1][2], r["name"]) for r in results
             if top in r["e2e_by"] and 1 in r["e2e_by"] and r["e2e_by"][1][2] > 0]
    if grown:
        x, worst = max(grown)
        out.append(text + f"{verdict(x <= GOAL_CPU_GROWTH)} (worst {x:.2f}x on {worst}).")
    else:
        out.append(text + "not measured.")

    text = "- The saved files the same for every worker count: "
    compared = [r for r in results if len(r["digests"]) >= 2]
    differ = [r["name"] for r in compared if len(set(r["digests"].values())) > 1]
    out.append(text + ("not measured." if not compared else
                       f"{verdict(not differ)} ({'differ on ' + ', '.join(differ) if differ else 'on ' + ', '.join(r['name'] for r in compared)})."))

    measured = [r for r in results if stage(r, top, "species") is not None]
    unfinished = [r["name"] for r in results if stage(r, top, "species") is None]
    tail = f"; no figure for {', '.join(unfinished)}" if unfinished else ""
    text = f"- Species stage with {top} workers within {GOAL_WC_RATIO:.0f}x of `wc -l`: "
    if measured:
        worst = max(measured, key=lambda r: stage(r, top, "species") / r["wc"][0])
        x = stage(worst, top, "species") / worst["wc"][0]
        out.append(text + f"{verdict(x <= GOAL_WC_RATIO and not unfinished)} (worst {x:.1f}x on {worst['name']}{tail}).")
    else:
        out.append(text + f"not measured{tail}.")

    text = f"- Species stage at least {GOAL_WORKER_SPEEDUP:.0f}x faster on {top} workers than on 1: "
    both = [r for r in measured if stage(r, 1, "species") is not None]
    if 1 in cpus and both:
        worst = min(both, key=lambda r: stage(r, 1, "species") / stage(r, top, "species"))
        x = stage(worst, 1, "species") / stage(worst, top, "species")
        out.append(text + f"{verdict(x >= GOAL_WORKER_SPEEDUP and not unfinished)} (worst {x:.1f}x on "
                   f"{worst['name']}{tail}).")
    else:
        out.append(text + "not measured" + ("" if 1 in cpus else " (1 worker not in --cpus)") + f"{tail}.")
    return out


if __name__ == "__main__":
    main()
