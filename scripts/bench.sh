#!/usr/bin/env bash
# Builds the benchmarks in Release, runs each program once and prints every
# library figure as a ratio to its raw SQLite counterparts, and the zpdata
# tool's time and peak memory against the library's, measured in the same
# run. Not part of the test run.
#
#   scripts/bench.sh                    every benchmark (several minutes)
#   scripts/bench.sh '/1000/'           only those whose name matches a regex
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-bench"
filter=${1:-.}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZPDATAMGR_BUILD_BENCHMARKS=ON \
  >/dev/null
ninja -C "$build" bench_storeopen bench_messages bench_contacts bench_calendar bench_lookup bench_tool \
  zpdata >/dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for program in storeopen messages calendar contacts lookup tool; do
  echo "running bench_$program ..." >&2
  "$build/bench/bench_$program" --benchmark_filter="$filter" --benchmark_min_time=0.2 \
    --benchmark_format=json --benchmark_out="$out/$program.json" --benchmark_out_format=json \
    >/dev/null
done
python3 "$root/scripts/bench_ratios.py" "$out"/*.json
