#!/usr/bin/env bash
# Installs what is missing, builds (release and address+undefined sanitizers) and runs every test.
# Usage: tools/test.sh [--fast]   (--fast: release build only)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
tools/setup.sh
jobs="$(nproc)"
presets=(release asan)
[ "${1:-}" = "--fast" ] && presets=(release)
for p in "${presets[@]}"; do
  cmake --preset "$p" >/dev/null
done
# Build the presets side by side, then test them one after the other (each test run is parallel).
pids=()
for p in "${presets[@]}"; do
  cmake --build --preset "$p" -j "$jobs" > "build/build-$p.log" 2>&1 & pids+=($!)
done
status=0
for i in "${!pids[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "build ${presets[$i]} failed:"; tail -n 60 "build/build-${presets[$i]}.log"; status=1
  fi
done
[ $status -eq 0 ] || exit $status
for p in "${presets[@]}"; do
  echo "== tests: $p"
  ctest --preset "$p" -j "$jobs"
done
