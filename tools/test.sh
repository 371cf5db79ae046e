#!/usr/bin/env bash
# Installs what is missing, builds (release and address+undefined sanitizers) and runs every test,
# then the threaded tests under the thread sanitizer and the arm64 cross-build (build only).
# Usage: tools/test.sh [--fast] [--lean]
#   --fast: release build and tests only
#   --lean: for a fresh machine with little disk (CI): no compiler cache, line tables only, one
#           build tree at a time, each removed once its tests have passed
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
tools/setup.sh
jobs="${GW_JOBS:-$(nproc)}"
presets=(release asan)
lean=0
fast=0
for a in "$@"; do
  case "$a" in
    --fast) presets=(release); fast=1 ;;
    --lean) lean=1 ;;
    *) echo "test.sh: unknown option $a" >&2; exit 2 ;;
  esac
done
# The tests whose threads only the thread sanitizer can judge (the ads SDK's callback thread,
# events raised from any thread, the audio thread's mixing, the profile's checkpointer): a short
# run of these binaries alone.
tsan_targets=(ads_tests game_ads_tests audio_tests prefs_test)
tsan_filter='^(ads_tests|game_ads_tests|audio_tests|prefs_test):'
extra=()
[ $lean -eq 1 ] && extra=(-DGW_CCACHE_ENABLE=OFF -DGW_DEBUG_INFO=1)
for p in "${presets[@]}"; do
  cmake --preset "$p" "${extra[@]}" >/dev/null
done
build() {  # PRESET [TARGET...]
  local p="$1"; shift
  local targets=() start=$SECONDS
  [ $# -gt 0 ] && targets=(--target "$@")
  if ! cmake --build --preset "$p" -j "$jobs" "${targets[@]}" > "build/build-$p.log" 2>&1; then
    echo "build $p failed:"; tail -n 60 "build/build-$p.log"; return 1
  fi
  echo "== built $p in $((SECONDS - start)) s"
}
tsan() {
  cmake --preset tsan "${extra[@]}" >/dev/null
  build tsan "${tsan_targets[@]}"
  echo "== tests: tsan (threaded tests)"
  ctest --preset tsan -j "$jobs" -R "$tsan_filter"
}
if [ $lean -eq 1 ]; then
  # One tree at a time keeps the disk's peak to a single build.
  for p in "${presets[@]}"; do
    build "$p"
    echo "== tests: $p"
    # A test that fails is run once more before the run fails; ctest's output names every one
    # that needed it (the windowed picture tests have hung once in a while under the sanitizers).
    ctest --preset "$p" -j "$jobs" --repeat until-pass:2
    df -h . | tail -n 1
    rm -rf "build/$p"
  done
  if [ $fast -eq 0 ]; then
    tsan
    rm -rf build/tsan
    echo "== arm64 cross-build"
    tools/cross_arm64.sh --lean
    df -h . | tail -n 1
  fi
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
if [ $fast -eq 0 ]; then
  tsan
  echo "== arm64 cross-build"
  tools/cross_arm64.sh
fi
