#!/usr/bin/env bash
# Cross-compiles Quintarn for 64-bit Windows with mingw-w64 into build-windows/ (or
# $QUINTARN_WINDOWS_BUILD_DIR); the program folder is build-windows/bin/. FFmpeg and libx264 come
# from scripts/build-windows-libraries.sh (built once, then reused from its cache). The art's
# bitmaps are drawn first by the art's own build for this machine (build-windows/host-art: its
# converter is a Qt program, which the cross compiler cannot build) and built into quintarn.exe as
# resources. Extra arguments go to cmake.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUINTARN_WINDOWS_BUILD_DIR:-$root/build-windows}
jobs=${QUINTARN_BUILD_JOBS:-$(nproc)}
libraries=$(bash "$root/scripts/build-windows-libraries.sh")
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)

art=$build/host-art
if [ ! -f "$art/CMakeCache.txt" ]; then
  cmake -S "$root/art" -B "$art" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$art" --parallel "$jobs"

settings=(-DQUINTARN_WINDOWS_LIBRARIES="$libraries" -DQUINTARN_ART_BITMAP_FOLDER="$art/pictures")
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" "${generator[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    "${settings[@]}" "$@"
else
  cmake -S "$root" -B "$build" "${settings[@]}" "$@"
fi
cmake --build "$build" --parallel "$jobs"
