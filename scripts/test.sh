#!/usr/bin/env bash
# Sets up the machine, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test: in the machine's locale, then in a decimal-comma locale
# and another time zone.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-sanitize"
"$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Debug -DZPDATAMGR_SANITIZE=ON \
  -DZPDATAMGR_BUILD_TESTS=ON -DZPDATAMGR_BUILD_BENCHMARKS=OFF
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tests/lsan.supp:print_suppressions=0}
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 600

# Once more where many users live: a decimal-comma locale and a zone with
# daylight time. The locale is compiled into the build folder when the machine
# lacks it (no root needed).
locale_dir="$build/tests/locale"
if [ ! -d "$locale_dir/de_DE.UTF-8" ]; then
  mkdir -p "$locale_dir"
  localedef -i de_DE -f UTF-8 "$locale_dir/de_DE.UTF-8"
fi
echo "test: again under LANG=de_DE.UTF-8, TZ=Europe/Berlin" >&2
LOCPATH="$locale_dir" LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 TZ=Europe/Berlin \
  ctest --output-on-failure -j "$(nproc)" --timeout 600
