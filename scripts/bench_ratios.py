#!/usr/bin/env python3
"""Prints the ratios of the benchmark programs' JSON output.

Names read <subject>/<side>[/<N>][/real_time] with side library, raw_autocommit,
raw_grouped (saves) or raw_limit. For each subject and N: library / raw_autocommit,
library / raw_grouped, library / raw_limit (wall-clock and CPU time), and the
library's time at each N against the one at half and at a tenth of that N;
loads also give their peak memory, in all and per record.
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
            parts = [p for p in bench["name"].split("/")
                     if ":" not in p and p not in ("real_time", "manual_time")]
            subject, side = parts[0], parts[1]
            n = int(parts[2]) if len(parts) > 2 else 0
            runs[(subject, n, side)] = bench

    def ms(bench, key):
        unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[bench["time_unit"]]
        return bench[key] * unit

    header = (f"{'subject':24} {'N':>6} {'library ms':>11} {'/autocommit':>12} {'/grouped':>9}"
              f" {'/limit':>8} {'cpu /auto':>10} {'cpu /limit':>11} {'vs N/2':>7} {'vs N/10':>8}"
              f" {'peak MB':>8} {'kB/rec':>7}")
    print(header)
    print("-" * len(header))

    def ratio(lib, raw_side, subject, n, key):
        other = runs.get((subject, n, raw_side))
        return f"{ms(lib, key) / ms(other, key):.2f}x" if other else "-"

    for subject, n, side in sorted(runs):
        if side != "library" or subject.startswith("tool."):
            continue
        lib = runs[(subject, n, side)]
        row = f"{subject:24} {n:>6} {ms(lib, 'real_time'):>11.3f}"
        row += f" {ratio(lib, 'raw_autocommit', subject, n, 'real_time'):>12}"
        row += f" {ratio(lib, 'raw_grouped', subject, n, 'real_time'):>9}"
        row += f" {ratio(lib, 'raw_limit', subject, n, 'real_time'):>8}"
        row += f" {ratio(lib, 'raw_autocommit', subject, n, 'cpu_time'):>10}"
        row += f" {ratio(lib, 'raw_limit', subject, n, 'cpu_time'):>11}"
        for divisor, width in ((2, 7), (10, 8)):
            smaller = runs.get((subject, n // divisor, "library")) if n > 0 else None
            text = "%.2fx" % (ms(lib, "real_time") / ms(smaller, "real_time")) if smaller else "-"
            row += f" {text:>{width}}"
        peak = lib.get("peak_kb")
        memory = "%.1f" % (peak / 1024) if peak is not None else "-"
        per_record = "%.2f" % (peak / n) if peak is not None and n > 0 else "-"
        row += f" {memory:>8} {per_record:>7}"
        print(row)

    # The tool against the library, each a whole process (bench/ToolBench.cpp).
    tools = sorted(key for key in runs if key[2] == "zpdata")
    if tools:
        print()
        header = (f"{'tool command':24} {'N':>6} {'zpdata ms':>10} {'library ms':>11} {'time':>7}"
                  f" {'zpdata MB':>10} {'library MB':>11} {'memory':>7}")
        print(header)
        print("-" * len(header))
    for subject, n, _ in tools:
        tool = runs[(subject, n, "zpdata")]
        lib = runs.get((subject.replace("_json", ""), n, "library"))
        row = f"{subject:24} {n:>6} {ms(tool, 'real_time'):>10.0f}"
        if lib:
            row += (f" {ms(lib, 'real_time'):>11.0f}"
                    f" {ms(tool, 'real_time') / ms(lib, 'real_time'):>6.2f}x"
                    f" {tool['peak_kb'] / 1024:>10.1f}")
            if "demo" in subject:
                row += f" {'-':>11} {'-':>7}"
            else:
                row += (f" {lib['peak_kb'] / 1024:>11.1f}"
                        f" {tool['peak_kb'] / lib['peak_kb']:>6.2f}x")
        print(row)


if __name__ == "__main__":
    main(sys.argv[1:])
