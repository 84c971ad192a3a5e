#!/usr/bin/env bash
# Sets up the machine, builds, and runs the main job: vistrel-replay shows the
# bundled part (examples/flange.stl) in four 3D viewports of one window, in a
# virtual X server of its own, and writes the window to vistrel_demo.png.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build-release -j"$(nproc)"
# Without DISPLAY the tool starts Xvfb (1280x1024x24) itself.
env -u DISPLAY build-release/tools/replay/vistrel-replay --mesh examples/flange.stl --display all -o vistrel_demo.png
