#!/usr/bin/env bash
# Runs a command under a virtual X display with Mesa's software renderer, so rendering tests and
# screenshots work on machines without a screen or GPU.
# Usage: tools/screenshot.sh COMMAND [ARGS...]
#   e.g. tools/screenshot.sh build/release/tests/render/render_demo --screenshot out.png --frames 3
set -euo pipefail
if [ $# -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
export LIBGL_ALWAYS_SOFTWARE=1
exec xvfb-run -a -s "-screen 0 1280x720x24" "$@"
