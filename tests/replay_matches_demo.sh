#!/usr/bin/env bash
# examples/four_views.script is the demo host's sequence: with the part written at the
# demo's resolution (circles of 48 samples) in place of the 16-sample one, its replay
# equals, pixel for pixel, the picture tools/vistrel_demo draws from compiled code.
# Usage: replay_matches_demo.sh VISTREL_DEMO VISTREL_REPLAY VISTREL_PART_SCRIPT SOURCE_DIR WORK_DIR
set -euo pipefail
demo=$1 replay=$2 part=$3 source=$4 work=$5
rm -rf "$work"
mkdir -p "$work/script" "$work/reference"
cp "$source/examples/four_views.script" "$work/script/"
"$part" --segments 48 --areas > "$work/script/flange16-areas.script"
"$part" --segments 48 --edges > "$work/script/flange16-edges.script"
"$demo" "$work/reference/four_views.png" > /dev/null
"$replay" --reference "$work/reference" -o "$work/out" "$work/script/four_views.script"
