#!/usr/bin/env python3
"""Prints the ratios of the benchmark programs' JSON output.

Names read <subject>/<side>[/<N>][/real_time] with side library, raw_autocommit
or raw_limit. For each subject and N: library / raw_autocommit, library /
raw_limit (wall-clock and CPU time), and the library's time at each N against
the one at half that N; loads also give their peak memory.
"""
import json
import sys


def main(paths):
    runs = {}
    for path in paths:
        with open(path) as f:
            text = f.read()
        if not text.strip():
            continue  # a program none of whose benchmarks matched the filter
        for bench in json.loads(text)["benchmarks"]:
            if bench.get("run_type") == "aggregate":
                continue
            parts = bench["name"].split("/")
            if parts[-1] == "real_time":
                parts = parts[:-1]
            subject, side = parts[0], parts[1]
            n = int(parts[2]) if len(parts) > 2 else 0
            runs[(subject, n, side)] = bench

    def ms(bench, key):
        unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[bench["time_unit"]]
        return bench[key] * unit

    header = f"{'subject':24} {'N':>6} {'library ms':>11} {'/autocommit':>12} {'/limit':>8} {'cpu /auto':>10} {'cpu /limit':>11} {'vs N/2':>7} {'peak MB':>8}"
    print(header)
    print("-" * len(header))
    for subject, n, side in sorted(runs):
        if side != "library":
            continue
        lib = runs[(subject, n, side)]
        row = f"{subject:24} {n:>6} {ms(lib, 'real_time'):>11.3f}"
        for key in ("real_time", "cpu_time"):
            for raw in ("raw_autocommit", "raw_limit"):
                other = runs.get((subject, n, raw))
                width = 12 if (key, raw) == ("real_time", "raw_autocommit") else 8 if key == "real_time" else 10 if raw == "raw_autocommit" else 11
                text = f"{ms(lib, key) / ms(other, key):.2f}x" if other else "-"
                row += f" {text:>{width}}"
        half = runs.get((subject, n // 2, "library")) if n > 0 else None
        growth = "%.2fx" % (ms(lib, "real_time") / ms(half, "real_time")) if half else "-"
        peak = lib.get("peak_kb")
        memory = "%.1f" % (peak / 1024) if peak is not None else "-"
        row += f" {growth:>7} {memory:>8}"
        print(row)


if __name__ == "__main__":
    main(sys.argv[1:])
