#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (or
# $QUINTARN_ASAN_BUILD_DIR) and runs every test there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
export QUINTARN_BUILD_DIR=${QUINTARN_ASAN_BUILD_DIR:-$root/build-asan}
bash "$root/scripts/build.sh" -DQUINTARN_SANITIZE=ON -DQUINTARN_WERROR=ON -DQUINTARN_BUILD_BENCHMARKS=OFF \
  -DQUINTARN_VM_TESTS=OFF
exclude=()
# A label to leave out (QUINTARN_CTEST_EXCLUDE_LABEL=e2e skips the end-to-end tests).
[ -n "${QUINTARN_CTEST_EXCLUDE_LABEL:-}" ] && exclude=(--label-exclude "$QUINTARN_CTEST_EXCLUDE_LABEL")
ctest --test-dir "$QUINTARN_BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 900 "${exclude[@]}"
