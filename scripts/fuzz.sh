#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time on
# its corpus under fuzz/corpus/<target>. New inputs that grow coverage are
# added to the corpus; a crash leaves its input in build-fuzz/crashes/.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
build="$root/build-fuzz"
"$root/scripts/setup.sh"
command -v clang++ >/dev/null || apt-get install -y -qq clang libclang-rt-14-dev >/dev/null
CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZPDATAMGR_BUILD_FUZZERS=ON -DZPDATAMGR_BUILD_TESTS=OFF -DZPDATAMGR_BUILD_TOOLS=OFF \
  -DZPDATAMGR_BUILD_BENCHMARKS=OFF -DZPDATAMGR_SANITIZE=ON >/dev/null
cmake --build "$build"
mkdir -p "$build/crashes"
status=0
for target in "$build"/fuzz/fuzz_*; do
  name=$(basename "$target")
  corpus="$root/fuzz/corpus/${name#fuzz_}"
  mkdir -p "$corpus"
  # The schema script itself seeds the script reader (read, never written to).
  seeds=()
  [ "$name" = fuzz_schema_script ] && seeds=("$root/schema")
  echo "== $name for ${seconds}s"
  "$target" -max_total_time="$seconds" -artifact_prefix="$build/crashes/$name-" \
    -print_final_stats=1 "$corpus" "${seeds[@]}" 2>&1 | grep -E 'stat::number_of_executed_units|ERROR|SUMMARY' || status=1
done
exit $status
