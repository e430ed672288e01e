#!/usr/bin/env bash
# Sets up the machine, builds the zpdata tool (Release) and runs it on the
# default store. Without arguments it runs the demonstration.
#
#   scripts/zpdata.sh [COMMAND [OPTIONS...]]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-release"
"$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DZPDATAMGR_BUILD_TESTS=OFF \
  -DZPDATAMGR_BUILD_BENCHMARKS=OFF >&2
zpdata="$build/tools/zpdata/zpdata"
"$zpdata" init >&2
if [ $# -eq 0 ]; then
  if "$zpdata" demo --help >/dev/null 2>&1; then set -- demo; else set -- info; fi
fi
exec "$zpdata" "$@"
