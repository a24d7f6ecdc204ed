#!/usr/bin/env python3
"""What a user scripts without Nivarel: count each formula per timestep of a LAMMPS species file
into dicts. With OUT_CSV it also writes the molecules table (one row per timestep, one column per
formula) as CSV; without, it writes nothing (the count the benchmark holds the engine against).

    python3 bench/baseline_species.py SPECIES_FILE [OUT_CSV]
"""
import csv
import sys


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: baseline_species.py SPECIES_FILE [OUT_CSV]")
    timesteps = []
    rows = []
    formulas = {}
    with open(sys.argv[1]) as f:
        header = None
        for line in f:
            if not line.strip():
                continue
            if header is None:
                header = line.split()[4:]
                continue
            numbers = line.split()
            counts = {}
            for name, n in zip(header, numbers[3:]):
                counts[name] = counts.get(name, 0) + int(n)
                formulas.setdefault(name, None)
            timesteps.append(int(numbers[0]))
            rows.append(counts)
            header = None
    columns = list(formulas)
    if len(sys.argv) == 3:
        with open(sys.argv[2], "w", newline="") as out:
            w = csv.writer(out)
            w.writerow(["Timesteps"] + columns)
            for ts, counts in zip(timesteps, rows):
                w.writerow([ts] + [counts.get(c, 0) for c in columns])
    print(f"{len(timesteps)} timesteps, {len(columns)} formulas", file=sys.stderr)


if __name__ == "__main__":
    main()
