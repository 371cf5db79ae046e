#!/usr/bin/env bash
# Runs a command under a virtual X display with Mesa's software renderer, so rendering tests and
# screenshots work on machines without a screen or GPU.
# Usage: tools/screenshot.sh COMMAND [ARGS...]
#   e.g. tools/screenshot.sh build/release/tests/render/render_demo --screenshot out.png --frames 3
# The server picks its own free display number (-displayfd), so any number of these can start at
# once: xvfb-run's own search for a free number races, and two runs could share one server that
# then vanished under the second when the first ended. -noreset: a server that resets when its
# last client leaves refuses the next window opened in that moment.
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
export LIBGL_ALWAYS_SOFTWARE=1
dir="$(mktemp -d "${TMPDIR:-/tmp}/gw-xvfb.XXXXXX")"
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
cookie="$(mcookie)"
xauth -q -f "$dir/server" add :0 . "$cookie" 2>/dev/null
Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -noreset -auth "$dir/server" 3>"$dir/display" 2>"$dir/xvfb.log" &
server=$!
for _ in $(seq 1 300); do  # bounded: 30 s
  [ -s "$dir/display" ] && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if [ ! -s "$dir/display" ]; then
  echo "screenshot.sh: the virtual display did not start:" >&2
  cat "$dir/xvfb.log" >&2
  exit 1
fi
display=":$(tr -d '[:space:]' < "$dir/display")"
xauth -q -f "$dir/client" add "$display" . "$cookie" 2>/dev/null
status=0
DISPLAY="$display" XAUTHORITY="$dir/client" "$@" || status=$?
exit $status
