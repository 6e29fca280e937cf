#!/usr/bin/env bash
# Sets up, builds (warnings as errors) and runs every test. Exits non-zero when any test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" -DQUINTARN_WERROR=ON
build=${QUINTARN_BUILD_DIR:-$root/build}
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 --no-tests=error
