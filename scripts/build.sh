#!/usr/bin/env bash
# Configures and builds Quintarn into build/ (or $QUINTARN_BUILD_DIR). Extra arguments go to cmake.
# $QUINTARN_BUILD_TARGETS, when set, names the only targets built (e.g. "quintarn Reelkiln");
# otherwise everything is, tests and benchmarks too.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${QUINTARN_BUILD_DIR:-$root/build}
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" "${generator[@]}" "$@"
else
  cmake -S "$root" -B "$build" "$@"
fi
targets=()
if [ -n "${QUINTARN_BUILD_TARGETS:-}" ]; then
  read -r -a names <<<"$QUINTARN_BUILD_TARGETS"
  targets=(--target "${names[@]}")
fi
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
