#!/usr/bin/env bash
# Sets up, builds and starts Quintarn. With no camera attached the built-in test pattern is offered.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
# Only the two programs: the tests and benchmarks are built by scripts/test.sh, into the same
# build/, which then reuses what was built here (and this reuses what it built).
QUINTARN_BUILD_TARGETS="quintarn Reelkiln" bash "$root/scripts/build.sh"
if ! ls /dev/video* >/dev/null 2>&1; then
  export QUINTARN_TEST_PATTERN=1
fi
exec "${QUINTARN_BUILD_DIR:-$root/build}/bin/quintarn" "$@"
