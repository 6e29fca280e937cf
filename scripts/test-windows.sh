#!/usr/bin/env bash
# Sets up, cross-compiles (warnings as errors) and runs the Windows build's tests under Wine.
# Exits non-zero when any test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build-windows.sh" -DQUINTARN_WERROR=ON
build=${QUINTARN_WINDOWS_BUILD_DIR:-$root/build-windows}
source "$root/scripts/wine-environment.sh"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600
