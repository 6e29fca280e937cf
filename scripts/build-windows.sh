#!/usr/bin/env bash
# Cross-compiles Quintarn for 64-bit Windows with mingw-w64 into build-windows/ (or
# $QUINTARN_WINDOWS_BUILD_DIR); the program folder is build-windows/bin/. FFmpeg and libx264 come
# from scripts/build-windows-libraries.sh (built once, then reused from its cache). Extra arguments
# go to cmake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUINTARN_WINDOWS_BUILD_DIR:-$root/build-windows}
libraries=$(bash "$root/scripts/build-windows-libraries.sh")
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" "${generator[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DQUINTARN_WINDOWS_LIBRARIES="$libraries" "$@"
else
  cmake -S "$root" -B "$build" -DQUINTARN_WINDOWS_LIBRARIES="$libraries" "$@"
fi
cmake --build "$build" --parallel "$(nproc)"
