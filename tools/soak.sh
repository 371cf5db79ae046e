#!/usr/bin/env bash
# The soak run: the autoplay bot plays many missions in a row in one process, built with the
# address and undefined-behaviour sanitizers. It passes when every mission reaches a result
# screen, the sanitizers report nothing (leaks at exit included), and resident memory after the
# last mission is within a small bound of what it was after the first.
#
# Usage: tools/soak.sh [--exe PATH] [--missions N] [--seed S] [--mission-minutes M]
#                      [--bound-kib K] [--out FILE]
#   --exe      the gravewick to run (default: the asan preset's, built if missing)
#   --missions missions to play (default 50)
#   --bound-kib allowed growth of resident memory from mission 1 to the last (default 32768)
#   --out      where the bot's JSON lines go (default: a temporary file, kept on failure)
# Prints the figures (missions per minute, memory after the first and the last mission) at the end.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

exe="" missions=50 seed=1 minutes=15 bound=32768 out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --exe) exe="$2"; shift 2 ;;
    --missions) missions="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --mission-minutes) minutes="$2"; shift 2 ;;
    --bound-kib) bound="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    *) echo "soak: unknown argument $1" >&2; exit 2 ;;
  esac
done

if [ -z "$exe" ]; then
  exe="$root/build/asan/app/gravewick"
  if [ ! -x "$exe" ]; then
    (cd "$root" && cmake --preset asan >/dev/null && cmake --build --preset asan --target gravewick >/dev/null)
  fi
fi
[ -x "$exe" ] || { echo "soak: no executable at $exe" >&2; exit 2; }

work="$(mktemp -d /tmp/gravewick-soak-XXXXXX)"
[ -n "$out" ] || out="$work/lines.jsonl"
errors="$work/stderr.log"

# A small quarantine: the sanitizer's own hold on freed memory must not read as growth. It comes
# last so that it wins over the test preset's options.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}:quarantine_size_mb=16"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

status=0
"$exe" --headless --autoplay --missions "$missions" --attempts "$missions" --seed "$seed" --mission-minutes "$minutes" \
  --profile "$work/profile" >"$out" 2>"$errors" || status=$?

problems=()
report() { problems+=("$*"); }

if grep -qE "ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: (Address|UndefinedBehavior|Leak)Sanitizer" "$errors"; then
  report "sanitizer report: $(grep -m 1 -E "ERROR: |runtime error:|SUMMARY: " "$errors")"
fi
lines=$(grep -c '"mission":' "$out" || true)
[ "$lines" -eq "$missions" ] || report "$lines of $missions missions reported (exit code $status)"
unfinished=$(grep '"mission":' "$out" | grep -c '"result":"unfinished"' || true)
[ "$unfinished" -eq 0 ] || report "$unfinished missions reached no result screen"
[ "$status" -eq 0 ] || report "gravewick exited with $status"

summary=$(grep '"summary":true' "$out" | tail -n 1 || true)
first=$(grep '"mission":' "$out" | sed -n 1p | sed -E 's/.*"rssKiB":([0-9]+).*/\1/')
last=$(grep '"mission":' "$out" | tail -n 1 | sed -E 's/.*"rssKiB":([0-9]+).*/\1/')
peak=$(grep '"mission":' "$out" | sed -E 's/.*"rssKiB":([0-9]+).*/\1/' | sort -n | tail -n 1)
if [ -n "$first" ] && [ -n "$last" ]; then
  growth=$((last - first))
  [ "$growth" -le "$bound" ] || report "resident memory grew by $growth KiB (bound $bound KiB)"
fi
objFirst=$(grep '"mission":' "$out" | sed -n 1p | sed -nE 's/.*"objects":([0-9]+).*/\1/p')
objLast=$(grep '"mission":' "$out" | tail -n 1 | sed -nE 's/.*"objects":([0-9]+).*/\1/p')
rate=$(echo "$summary" | sed -nE 's/.*"missionsPerMinute":([0-9.]+).*/\1/p')
wall=$(echo "$summary" | sed -nE 's/.*"wall":\{"seconds":([0-9.]+).*/\1/p')
completed=$(echo "$summary" | sed -nE 's/.*"completed":([0-9]+).*/\1/p')
failed=$(echo "$summary" | sed -nE 's/.*"failed":([0-9]+).*/\1/p')

echo "soak: $lines missions ($completed completed, $failed failed, $unfinished unfinished) in ${wall:-?} s:" \
     "${rate:-?} missions per minute; resident memory after mission 1: ${first:-?} KiB," \
     "after mission $lines: ${last:-?} KiB (peak ${peak:-?} KiB); scene objects ${objFirst:-?} -> ${objLast:-?}"
if [ ${#problems[@]} -ne 0 ]; then
  for p in "${problems[@]}"; do echo "soak: $p"; done
  echo "soak: FAILED; lines in $out, standard error in $errors"
  exit 1
fi
rm -rf "$work/profile"
echo "soak: passed"
