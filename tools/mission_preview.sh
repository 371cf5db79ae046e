#!/usr/bin/env bash
# Renders two pictures of every mission of the tables under a virtual X display: the fly-through
# at its midpoint and the first playable frame past the intro, each started from the menu's loader
# as a player would. With ImageMagick's montage on the path it also lays them out as one contact
# sheet, contact-sheet.png (two missions a row: fly-through, then play).
# Usage: tools/mission_preview.sh [OUT_DIR] [MISSIONS...]   (defaults: build/preview, all twenty)
#   GW_BIN (build/release/app/gravewick), GW_JOBS (4) parallel renders, GW_FLY_FRAMES (450) and
#   GW_PLAY_FRAMES (1200) the frames rendered before each picture.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/preview}
shift || true
missions=("$@")
if [ ${#missions[@]} -eq 0 ]; then
  count=$(python3 -c 'import json; print(len(json.load(open("content/data/missions.json"))))')
  missions=($(seq 1 "$count"))
fi
bin=${GW_BIN:-build/release/app/gravewick}
jobs=${GW_JOBS:-4}
mkdir -p "$out"
export LIBGL_ALWAYS_SOFTWARE=1 bin out
export fly=${GW_FLY_FRAMES:-450} play=${GW_PLAY_FRAMES:-1200}

shot() {  # mission kind frames
  local n=$1 kind=$2 frames=$3 name
  name=$(printf 'mission%02d-%s.png' "$n" "$kind")
  local profile
  profile=$(mktemp -d)
  # A display number per picture, so parallel renders never race for one.
  xvfb-run -n $((200 + n * 2 + (kind == "play"))) -s "-screen 0 1280x720x24" \
    "$bin" --offline --profile "$profile" --do '{"op":"frames","n":3}' \
    --do "{\"op\":\"call\",\"path\":\"MenuManager\",\"component\":\"Loading\",\"operation\":\"LoadLevel\",\"args\":[$n]}" \
    --frames "$frames" --screenshot "$out/$name" >/dev/null 2>&1 || echo "mission $n ($kind): no picture" >&2
  rm -rf "$profile"
  echo "$out/$name"
}
export -f shot
for n in "${missions[@]}"; do printf '%s fly %s\n%s play %s\n' "$n" "$fly" "$n" "$play"; done |
  xargs -P "$jobs" -L 1 bash -c 'shot "$0" "$1" "$2"'

# The contact sheet: ImageMagick's montage (Debian's imagemagick), two missions a row, each as its
# fly-through and its first playable frame, labelled.
if command -v montage >/dev/null 2>&1; then
  tiles=()
  for n in "${missions[@]}"; do
    for kind in fly play; do
      f=$(printf '%s/mission%02d-%s.png' "$out" "$n" "$kind")
      [ -f "$f" ] && tiles+=(-label "Mission $n: $kind" "$f")
    done
  done
  if [ ${#tiles[@]} -gt 0 ]; then
    montage "${tiles[@]}" -tile 4x -geometry 400x225+4+4 -background '#101014' -fill '#e8e8e8' \
      -pointsize 16 "$out/contact-sheet.png"
    echo "$out/contact-sheet.png"
  fi
fi
