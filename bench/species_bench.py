#!/usr/bin/env python3
"""Runs the species benchmark: generates (once) three synthetic species files, then times on each of
them, in the same run, the baselines (wc -l, the Python script), the engine's stages for 1, 2, 4 and
8 workers, the end-to-end driver and the open of the saved project. Prints a Markdown report and
writes it to OUT/species.md. Called by scripts/bench.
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
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# 20,000 atoms of a cellulose-like system; the files differ only in their number of blocks.
DATASETS = [
    ("small", ["--atoms", "20000", "--blocks", "700", "--species", "330", "--seed", "1"], 3),
    ("medium", ["--atoms", "20000", "--blocks", "7000", "--species", "330", "--seed", "1"], 2),
    ("large", ["--atoms", "20000", "--blocks", "25000", "--species", "330", "--seed", "1"], 1),
]

# Goals the figures are held against.
GOAL_WC_RATIO = 10.0
GOAL_PYTHON_SPEEDUP = 20.0
GOAL_WORKER_SPEEDUP = 5.0
GOAL_LINEARITY = 1.3  # largest over smallest time per block


def log(msg):
    print(msg, file=sys.stderr, flush=True)


def timed_run(cmd, pin, stdout=subprocess.DEVNULL):
    """Runs cmd; returns (wall seconds, peak resident KiB of the process, stdout text or None)."""
    capture = stdout == subprocess.PIPE
    with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
        t0 = time.perf_counter()
        proc = subprocess.Popen(pin + cmd, stdout=out if capture else subprocess.DEVNULL, stderr=err)
        _, status, usage = os.wait4(proc.pid, 0)
        wall = time.perf_counter() - t0
        proc.returncode = os.waitstatus_to_exitcode(status)
        if proc.returncode != 0:
            err.seek(0)
            raise RuntimeError(f"{' '.join(cmd)} failed ({proc.returncode}): {err.read()[-2000:]}")
        text = None
        if capture:
            out.seek(0)
            text = out.read()
    return wall, usage.ru_maxrss, text


def available_bytes():
    with open("/proc/meminfo") as f:
        for line in f:
            if line.startswith("MemAvailable:"):
                return int(line.split()[1]) * 1024
    return 0


def memory_allows(need):
    """Waits up to a minute for `need` bytes to be free; other work on the machine must not be pushed out."""
    for _ in range(12):
        if available_bytes() >= need:
            return True
        time.sleep(5)
    return False


def best(runs):
    """Best of several timed runs: lowest wall time, highest peak memory seen."""
    return min(r[0] for r in runs), max(r[1] for r in runs)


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
    ap.add_argument("--sizes", default="small,medium,large")
    ap.add_argument("--cpus", default="1,2,4,8")
    ap.add_argument("--cores", type=int, default=8, help="cores the runs are pinned to")
    args = ap.parse_args()

    bindir = os.path.join(args.build, "bin")
    gen = os.path.join(bindir, "gen_species")
    stages_bin = os.path.join(bindir, "bench_species_stages")
    driver = os.path.join(bindir, "nivarel-analyzer")
    have_stages = os.path.exists(stages_bin)
    have_driver = os.path.exists(driver)
    os.makedirs(args.out, exist_ok=True)
    runs_dir = os.path.join(args.out, "runs")
    cores = min(args.cores, os.cpu_count() or 1)
    pin = ["taskset", "-c", f"0-{cores - 1}"] if shutil.which("taskset") else []
    cpus = [int(c) for c in args.cpus.split(",")]
    top = max(cpus)
    sizes = args.sizes.split(",")

    results = []
    held_pm = 330.0  # bytes the engine holds per molecule after species processing, until measured
    peak_pm = 600.0  # peak bytes per molecule of a whole run, until measured
    for name, gen_args, repeat in DATASETS:
        if name not in sizes:
            continue
        path, stats = generate(gen, args.out, name, gen_args)
        load_before = os.getloadavg()[0]
        st = dict(kv.split("=", 1) for kv in re.findall(r"(\S+=\S+)", stats))
        r = {
            "name": name,
            "bytes": os.path.getsize(path),
            "blocks": int(st["blocks"]),
            "molecules": int(st["molecules"]),
            "species": float(st["species/block"]),
            "distinct": int(re.search(r"distinct formulas=(\d+)", stats).group(1)),
            "stages": {},
        }
        warm(path)
        log(f"[{name}] wc -l")
        r["wc"] = best([timed_run(["wc", "-l", path], pin) for _ in range(max(3, repeat))])
        log(f"[{name}] python baseline")
        csv_out = os.path.join(runs_dir, f"{name}.baseline.csv")
        os.makedirs(runs_dir, exist_ok=True)
        r["python"] = best(
            [timed_run([sys.executable, os.path.join(HERE, "baseline_species.py"), path, csv_out], pin)
             for _ in range(repeat)])
        os.remove(csv_out)

        results_dir = os.path.join(runs_dir, name)

        def fresh():
            shutil.rmtree(results_dir, ignore_errors=True)
            if os.path.exists(results_dir + ".nvk"):
                os.remove(results_dir + ".nvk")

        # The engine holds every molecule: the memory a run needs is estimated from the files before.
        full_need = int(r["molecules"] * peak_pm * 1.15) + (1 << 29)
        species_need = int(r["molecules"] * held_pm * 1.15) + (1 << 29)
        engine_ok = memory_allows(full_need)
        species_only = not engine_ok and memory_allows(species_need)
        if not engine_ok:
            r["skipped"] = (f"a whole run needs about {full_need / 2**30:.1f} GiB, "
                            f"{available_bytes() / 2**30:.1f} GiB are available: "
                            + ("species processing timed alone, nothing saved or opened" if species_only
                               else "engine runs skipped"))
            log(f"[{name}] {r['skipped']}")
        if have_stages and (engine_ok or species_only):
            for n in cpus:
                log(f"[{name}] engine stages, {n} workers")
                attempts = []
                for _ in range(repeat):
                    fresh()
                    wall, peak, out = timed_run(
                        [stages_bin, "run" if engine_ok else "species", "--specs", path, "--results", results_dir,
                         "--atoms", "C", "H", "O", "--cpu", str(n)], pin, stdout=subprocess.PIPE)
                    attempts.append((wall, peak, stage_lines(out)))
                    peak_pm = max(peak_pm, peak * 1024 / r["molecules"])
                fastest = min(attempts, key=lambda a: a[2]["species"][0])
                r["stages"][n] = fastest
                if "species" in fastest[2] and "ready" in fastest[2]:
                    grown = (fastest[2]["species"][1] - fastest[2]["ready"][1]) * 1024
                    held_pm = max(held_pm, grown / r["molecules"])
        if have_driver and engine_ok:
            log(f"[{name}] end to end, {top} workers")
            e2e = []
            for _ in range(repeat):
                fresh()
                e2e.append(timed_run([driver, "--specs", path, "--results", results_dir, "--atoms", "C", "H", "O",
                                      "--cpu", str(top)], pin))
            r["e2e"] = best(e2e)
            peak_pm = max(peak_pm, r["e2e"][1] * 1024 / r["molecules"])
            r["project_bytes"] = sum(
                os.path.getsize(os.path.join(d, f)) for d, _, fs in os.walk(results_dir) for f in fs)
            if have_stages:
                log(f"[{name}] open the saved project")
                opens = []
                for _ in range(repeat):
                    wall, peak, out = timed_run([stages_bin, "open", results_dir + ".nvk"], pin,
                                                stdout=subprocess.PIPE)
                    opens.append((stage_lines(out)["opening"][0], peak))
                r["open"] = best(opens)
        fresh()
        r["load"] = (load_before, os.getloadavg()[0])
        results.append(r)

    report = render(results, cpus, top, cores, pin, have_stages, have_driver)
    with open(os.path.join(args.out, "species.md"), "w") as f:
        f.write(report)
    print(report)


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
    lines = [
        "# Species benchmark",
        "",
        f"{datetime.datetime.utcnow():%Y-%m-%d %H:%M} UTC, revision {rev or 'unknown'}, {cpu_model}, "
        f"{os.cpu_count()} cores, runs pinned to {cores} cores{'' if pin else ' (taskset missing: not pinned)'}. "
        "Files page-cached; each figure the best of 3 (small), 2 (medium) or 1 (large) runs. "
        "Release build.",
        "",
    ]
    if not have_stages:
        lines += ["The engine's stage exports are not built yet: only the baselines are measured.", ""]
    if have_stages and not have_driver:
        lines += ["`nivarel-analyzer` is not built yet: no end-to-end or open figures.", ""]

    for r in results:
        if "skipped" in r:
            lines += [f"**{r['name']}**: {r['skipped']}.", ""]
    lines += ["## Inputs", "",
              "Load = the machine's 1-minute load average before and after the file's runs (other work on the "
              "machine competes for the pinned cores and makes the times noisier).", "", table(
        ["file", "MB", "blocks", "molecules", "species / block", "distinct formulas", "saved project MB", "load"],
        [[r["name"], fmt(r["bytes"] / 1e6), str(r["blocks"]), f"{r['molecules']:,}", fmt(r["species"]),
          str(r["distinct"]), fmt(r["project_bytes"] / 1e6) if "project_bytes" in r else "n/a",
          f"{r['load'][0]:.0f} / {r['load'][1]:.0f}"]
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

    lines += ["## Times (seconds)", "",
              "Engine stages from `bench_species_stages` (species = species processing with its tables, "
              f"post = post-processing with the dumps, exit = process wall time past the stages: start-up and "
              f"freeing the state at exit); end to end = `nivarel-analyzer --cpu {top}`.", "",
              table(["file", "wc -l", "Python"] + ["init scan"] + [f"species {n}w" for n in cpus] +
                    [f"post {top}w", f"exit {top}w", f"end to end {top}w", "open"],
                    [[r["name"], fmt(r["wc"][0], 3), fmt(r["python"][0]), fmt(stage(r, top, "initialize"), 3)] +
                     [fmt(stage(r, n, "species"), 3) for n in cpus] +
                     [fmt(stage(r, top, "postprocessing"), 3), fmt(teardown(r), 3), fmt(r.get("e2e", (None,))[0], 3),
                      fmt(r.get("open", (None,))[0], 3)]
                     for r in results]), ""]

    small = results[0] if results else None

    def per_block(r):
        s = stage(r, top, "species")
        return s / r["blocks"] * 1e6 if s is not None else None

    lines += ["## Ratios", "", table(
        ["file", f"species {top}w / wc -l", f"end to end {top}w / wc -l", "Python / end to end",
         f"speed-up 1w to {top}w", f"cores busy in species {top}w", f"species {top}w µs per block",
         "per block vs small", "end to end MB/s"],
        [[r["name"], fmt(ratio(stage(r, top, "species"), r["wc"][0])), fmt(ratio(r.get("e2e", (None,))[0], r["wc"][0])),
          fmt(ratio(r["python"][0], r.get("e2e", (None,))[0])),
          fmt(ratio(stage(r, 1, "species"), stage(r, top, "species"))), fmt(ratio(cpu(r, top), stage(r, top, "species"))),
          fmt(per_block(r)),
          fmt(ratio(per_block(r), per_block(small))),
          fmt(ratio(r["bytes"] / 1e6, r.get("e2e", (None,))[0]))]
         for r in results]), ""]

    def held(r):
        s = r["stages"].get(top)
        if not s or "species" not in s[2] or "ready" not in s[2]:
            return None
        return (s[2]["species"][1] - s[2]["ready"][1]) * 1024

    lines += ["## Memory", "",
              "Run peak = peak resident memory of the end-to-end run; held = resident growth over species "
              "processing (molecules and tables), per molecule of the file.", "",
              table(["file", "run peak MB", "held MB", "bytes / molecule", "open peak MB", "Python peak MB"],
                    [[r["name"], fmt(r["e2e"][1] / 1024) if "e2e" in r else "n/a",
                      fmt(held(r) / 1e6) if held(r) is not None else "n/a",
                      fmt(ratio(held(r), r["molecules"])),
                      fmt(r["open"][1] / 1024) if "open" in r else "n/a", fmt(r["python"][1] / 1024)]
                     for r in results]), ""]

    goals = []
    measured = [r for r in results if top in r["stages"]]
    ran = [r for r in results if "e2e" in r]
    if have_stages and measured:
        worst_wc = max(ratio(stage(r, top, "species"), r["wc"][0]) for r in measured)
        goals.append(f"- Species processing within {GOAL_WC_RATIO:.0f}x of `wc -l` with {top} workers: "
                     f"{'met' if worst_wc <= GOAL_WC_RATIO else 'missed'} (worst {worst_wc:.1f}x).")
        speedups = [ratio(stage(r, 1, "species"), stage(r, top, "species")) for r in measured]
        if 1 in cpus and None not in speedups:
            worst = min(speedups)
            goals.append(f"- Processing at least {GOAL_WORKER_SPEEDUP:.0f}x faster on {top} workers than on 1: "
                         f"{'met' if worst >= GOAL_WORKER_SPEEDUP else 'missed'} (worst {worst:.1f}x).")
        pbs = [per_block(r) for r in measured]
        if len(pbs) > 1:
            spread = max(pbs) / min(pbs)
            goals.append(f"- Time growing linearly with the blocks (time per block within "
                         f"{GOAL_LINEARITY}x across the files): {'met' if spread <= GOAL_LINEARITY else 'missed'} "
                         f"(spread {spread:.2f}x).")
    if have_driver and ran:
        worst_py = min(ratio(r["python"][0], r["e2e"][0]) for r in ran)
        goals.append(f"- End to end at least {GOAL_PYTHON_SPEEDUP:.0f}x faster than the Python baseline: "
                     f"{'met' if worst_py >= GOAL_PYTHON_SPEEDUP else 'missed'} (worst {worst_py:.1f}x).")
    if goals:
        lines += ["## Goals", ""] + goals + [""]
    return "\n".join(lines)


if __name__ == "__main__":
    main()
