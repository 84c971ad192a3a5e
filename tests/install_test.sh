#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds a host project against the
# installed package and runs it and the installed tool; makes the Debian package.
# Usage: install_test.sh BUILD_DIR SOURCE_DIR [SANITIZER_FLAGS]
# (a sanitized build's libraries need the host project built with the same sanitizers)
set -euo pipefail
build="$1"
source="$2"
sanitizers="${3:-}"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
cmake -S "$source/tests/install_consumer" -B "$prefix/consumer" -DCMAKE_PREFIX_PATH="$prefix" \
      -DCMAKE_CXX_FLAGS="$sanitizers" -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" >/dev/null
cmake --build "$prefix/consumer" >/dev/null
"$prefix/consumer/consumer"
# The installed tool plays a script against the installed driver, in its own X server.
"$prefix/bin/vistrel-replay" --help >/dev/null
env -u DISPLAY "$prefix/bin/vistrel-replay" -o "$prefix/out" --reference "$source/examples/reference" \
    "$source/examples/drawing_2d.script"
driver="$(ls "$prefix"/lib*/libvistrel.so)"
echo "install_test: the installed vistrel-replay played drawing_2d against $driver"
# It loads the installed driver and no other: without it, it says so.
mv "$driver" "$prefix/moved-away.so"
if "$prefix/bin/vistrel-replay" -o "$prefix/out2" "$source/examples/drawing_2d.script" 2>"$prefix/err"; then
  echo "install_test: the installed vistrel-replay ran without its driver"; exit 1
fi
grep -q "cannot load the driver $prefix/bin/../lib.*/libvistrel.so" "$prefix/err"
# The Debian package holds the same pieces.
cpack -G DEB -B "$prefix/deb" --config "$build/CPackConfig.cmake" >/dev/null
dpkg-deb -c "$prefix"/deb/*.deb > "$prefix/contents"
for piece in bin/vistrel-replay /libvistrel.so /libpelk.so include/vistrel/pelk.h vistrelConfig.cmake; do
  grep -q "$piece" "$prefix/contents" || { echo "install_test: the package lacks $piece"; exit 1; }
done
