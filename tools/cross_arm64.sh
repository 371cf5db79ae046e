#!/usr/bin/env bash
# Cross-builds the whole tree (game, tools and test binaries) for 64-bit ARM with Debian's cross
# compiler, to keep the code portable to phones' processors. It only builds: threaded arm64
# programs hang under qemu-user on the x86 machines here, so the arm64 tests cannot run.
# Lists every warning from the project's own files (the standard library's headers may warn): like
# the host build, which is not -Werror, a warning is reported loudly but does not fail the run.
# Usage: tools/cross_arm64.sh [--lean]
#   --lean: for CI: no compiler cache, no debug information, the build tree removed afterwards
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
lean=0
for a in "$@"; do
  case "$a" in
    --lean) lean=1 ;;
    *) echo "cross_arm64.sh: unknown option $a" >&2; exit 2 ;;
  esac
done
# A machine where the arm64 packages cannot be installed fails here, loudly: never a skip.
if ! tools/setup.sh tools/packages-arm64.txt; then
  echo "cross_arm64: the arm64 cross toolchain or libraries could not be installed" >&2
  exit 1
fi
dir=build/arm64
extra=(-DGW_DEBUG_INFO=0)
[ $lean -eq 1 ] && extra+=(-DGW_CCACHE_ENABLE=OFF)
cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$root/tools/cmake/aarch64-linux-gnu.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DGW_BENCH=OFF "${extra[@]}" > "build/configure-arm64.log" 2>&1 ||
  { echo "cross_arm64: configure failed:"; tail -n 40 build/configure-arm64.log; exit 1; }
log=build/build-arm64.log
start=$SECONDS
if ! cmake --build "$dir" -j "${GW_JOBS:-$(nproc)}" > "$log" 2>&1; then
  echo "cross_arm64: build failed:"; grep -E 'error|Error' "$log" | head -n 40; tail -n 20 "$log"; exit 1
fi
# The executable must really be an arm64 program.
if ! readelf -h "$dir/app/gravewick" | grep -q 'AArch64'; then
  echo "cross_arm64: $dir/app/gravewick is not an arm64 executable" >&2; exit 1
fi
all=$(grep -c 'warning:' "$log" || true)
ours=$(grep 'warning:' "$log" | grep -v '^/usr/' || true)
echo "cross_arm64: built in $((SECONDS - start)) s; $all warning(s), all from the standard library's headers unless listed:"
if [ -n "$ours" ]; then
  echo "cross_arm64: WARNINGS IN THE PROJECT'S OWN FILES (fix them; $log has the context):"
  echo "$ours"
fi
[ $lean -eq 1 ] && rm -rf "$dir"
exit 0
