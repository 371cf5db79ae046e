#!/usr/bin/env bash
# Checks that the C++ sources of the given folders (default: the whole tree) match .clang-format;
# prints the files that differ and exits 1 when any does. Usage: tools/check_format.sh [FOLDER...]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
fmt="$(command -v clang-format || true)"
[ -n "$fmt" ] || { echo "check_format: clang-format is not installed (tools/setup.sh installs it)"; exit 1; }
dirs=("$@")
[ ${#dirs[@]} -gt 0 ] || dirs=(engine state kit game content app tests bench)
status=0
while IFS= read -r -d '' f; do
  if ! "$fmt" --style=file --dry-run --Werror "$f" >/dev/null 2>&1; then
    echo "not formatted: $f (clang-format -i $f)"
    status=1
  fi
done < <(git ls-files -z -- "${dirs[@]/%//*.h}" "${dirs[@]/%//*.cpp}")
exit $status
