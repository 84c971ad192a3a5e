#!/usr/bin/env bash
# Sets up the machine, builds, and runs the main job: the bundled part in four 3D
# viewports of one window, played from examples/four_views.script by vistrel-replay
# in a virtual X server of its own, written to vistrel_demo.png.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$(nproc)"
# Without DISPLAY the tool starts Xvfb (1280x1024x24), the screen the script's numbers are for.
env -u DISPLAY build-release/tools/replay/vistrel-replay -o build-release/demo examples/four_views.script
cp build-release/demo/four_views.png vistrel_demo.png
echo "demo: vistrel_demo.png"
