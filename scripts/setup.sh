#!/usr/bin/env bash
# Installs what the build needs on a fresh Debian 12 machine (only what is
# missing), then configures and builds.
#
#   scripts/setup.sh [BUILD_DIR] [extra cmake arguments...]
#
# Without arguments it installs the packages only.
set -euo pipefail

packages=(g++ cmake ninja-build qt6-base-dev libqt6sql6-sqlite libgtest-dev libgmock-dev
          libbenchmark-dev libsqlite3-dev sqlite3 locales libphonenumber-dev pkg-config libical-dev
          khard python3-vobject khal python3-icalendar radicale vdirsyncer openssl)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}" >&2
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

[ $# -ge 1 ] || exit 0
build_dir=$1
shift
src_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cmake -S "$src_dir" -B "$build_dir" -G Ninja "$@" >/dev/null
cmake --build "$build_dir" -j "$(nproc)"
