#!/usr/bin/env bash
# Sets up, cross-compiles (warnings as errors) and runs the Windows build's tests under Wine, in an
# Xvfb of their own: the message box and save dialog tests show real windows. Exits non-zero when
# any test fails or none is found. Arguments go to ctest (-R <pattern> runs only those tests).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=xvfb-session.sh
source "$root/scripts/xvfb-session.sh"
if [ -z "${QUINTARN_WINDOWS_TESTS_INNER:-}" ]; then
  bash "$root/scripts/install-deps.sh"
  bash "$root/scripts/build-windows.sh" -DQUINTARN_WERROR=ON
fi
runInOwnXvfb QUINTARN_WINDOWS_TESTS_INNER bash "$root/scripts/test-windows.sh" "$@"

build=${QUINTARN_WINDOWS_BUILD_DIR:-$root/build-windows}
# Always the build's own prefix, never one of the user's: it is made and changed by the tests.
export WINEPREFIX=$build/wine-prefix
# Wine's processes keep the display they started with: none of this prefix may outlive this Xvfb,
# nor come from an earlier run on another display (or none).
stopWine() { wineserver -k </dev/null >/dev/null 2>&1 || true; }
stopWine
trap stopWine EXIT
# The suite starts hundreds of programs one after another: the desktop process is held for all of
# them (not exported, so the test scripts that source the environment again do not hold it too).
QUINTARN_WINE_HOLD_DESKTOP=1
# shellcheck source=wine-environment.sh
source "$root/scripts/wine-environment.sh"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 600 --no-tests=error "$@"
