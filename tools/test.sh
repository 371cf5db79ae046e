#!/usr/bin/env bash
# Installs what is missing, builds (release and address+undefined sanitizers) and runs every test.
# Usage: tools/test.sh [--fast] [--lean]
#   --fast: release build only
#   --lean: for a fresh machine with little disk (CI): no compiler cache, line tables only, one
#           build tree at a time, each removed once its tests have passed
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
tools/setup.sh
jobs="$(nproc)"
presets=(release asan)
lean=0
for a in "$@"; do
  case "$a" in
    --fast) presets=(release) ;;
    --lean) lean=1 ;;
    *) echo "test.sh: unknown option $a" >&2; exit 2 ;;
  esac
done
extra=()
[ $lean -eq 1 ] && extra=(-DGW_CCACHE_ENABLE=OFF -DGW_DEBUG_INFO=1)
for p in "${presets[@]}"; do
  cmake --preset "$p" "${extra[@]}" >/dev/null
done
build() {
  if ! cmake --build --preset "$1" -j "$jobs" > "build/build-$1.log" 2>&1; then
    echo "build $1 failed:"; tail -n 60 "build/build-$1.log"; return 1
  fi
}
if [ $lean -eq 1 ]; then
  # One tree at a time keeps the disk's peak to a single build.
  for p in "${presets[@]}"; do
    build "$p"
    echo "== tests: $p"
    ctest --preset "$p" -j "$jobs"
    df -h . | tail -n 1
    rm -rf "build/$p"
  done
  exit 0
fi
# Build the presets side by side, then test them one after the other (each test run is parallel).
pids=()
for p in "${presets[@]}"; do
  build "$p" & pids+=($!)
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done
[ $status -eq 0 ] || exit $status
for p in "${presets[@]}"; do
  echo "== tests: $p"
  ctest --preset "$p" -j "$jobs"
done
