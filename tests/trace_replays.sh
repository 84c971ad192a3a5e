#!/usr/bin/env bash
# A traced session replays to the same pixels: the demo host traced through
# PELK_TRACE (it writes its snapshot into the trace), and the animation example
# traced by vistrel-replay --trace (its timed loop ended by a string that arrives
# while the driver runs), each played back from the trace against the pictures of
# the original run.
# Usage: trace_replays.sh VISTREL_DEMO VISTREL_REPLAY SOURCE_DIR WORK_DIR
set -euo pipefail
demo=$1 replay=$2 source=$3 work=$4
rm -rf "$work"
mkdir -p "$work/demo" "$work/animation"

PELK_TRACE="$work/demo/session.script" "$demo" "$work/demo/four_views.png" > /dev/null
"$replay" --reference "$work/demo" -o "$work/demo/out" "$work/demo/session.script"

"$replay" --trace "$work/animation/session.script" -o "$work/animation/first" "$source/examples/animation.script" > /dev/null
grep -q 'after-frames 3$' "$work/animation/session.script"
"$replay" --reference "$source/examples/reference" -o "$work/animation/out" "$work/animation/session.script"
