#!/usr/bin/env bash
# Checks scripts/wine-test-program.sh, the Windows build's way into Wine, against a stand-in wine
# that fails a given number of times before it answers:
#
#   case                          wine fails   expected status   expected output        tries
#   a listing Wine fails once     1 time       0                 the second try's only  2
#   a listing that always fails   every time   the second try's  the second try's       2
#   a failing test                1 time       its status        its output             1 (never again)
#   a passing listing             never        0                 the answer             1
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$here/../../scripts/wine-test-program.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
# The stand-in: counts its starts; while fewer than FAILURES, prints a partial answer and ends with
# status 3 (or 4 once the try is the last it is given); then prints its arguments' answer.
cat >"$work/bin/wine" <<'STUB'
#!/bin/sh
count=$(($(cat "$WORK/tries" 2>/dev/null || echo 0) + 1))
echo "$count" >"$WORK/tries"
if [ "$count" -le "$FAILURES" ]; then
  echo "partial"
  exit $((count + 2))
fi
echo "answer of $*"
STUB
chmod +x "$work/bin/wine"
export PATH=$work/bin:$PATH WORK=$work

failed=0
check() {
  local name=$1 failures=$2 expectedStatus=$3 expectedOutput=$4 expectedTries=$5
  shift 5
  rm -f "$work/tries"
  local status=0 output
  output=$(FAILURES=$failures "$program" "$@" 2>/dev/null) || status=$?
  local tries
  tries=$(cat "$work/tries")
  if [ "$status" != "$expectedStatus" ] || [ "$output" != "$expectedOutput" ] || [ "$tries" != "$expectedTries" ]; then
    echo "FAILED: $name: status $status, output \"$output\", $tries tries;" \
      "expected $expectedStatus, \"$expectedOutput\", $expectedTries" >&2
    failed=1
  else
    echo "passed: $name"
  fi
}
check "a listing Wine fails once" 1 0 "answer of t.exe --gtest_list_tests" 2 t.exe --gtest_list_tests
check "a listing that always fails" 9 4 "partial" 2 t.exe --gtest_list_tests
check "a failing test" 1 3 "partial" 1 t.exe --gtest_filter=A.B
check "a passing listing" 0 0 "answer of t.exe --gtest_list_tests" 1 t.exe --gtest_list_tests
exit "$failed"
