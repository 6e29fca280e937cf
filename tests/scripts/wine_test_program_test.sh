#!/usr/bin/env bash
# Checks scripts/wine-test-program.sh, the Windows build's way into Wine, against a stand-in wine
# whose every try either ends before the program starts (no start marker) or starts the program
# (which makes the marker) and ends with a given status:
#
#   case                                   tries of wine           status  tries  output
#   Wine fails to start a listing once     not started, started 0  0       2      both tries'
#   Wine never starts the program          not started twice       1       2      both tries'
#   a started test that fails              started 3               3       1      its own
#   a started test that passes             started 0               0       1      its own
#
# A second try runs with Wine's error messages on, and no marker folder is left behind.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$here/../../scripts/wine-test-program.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/tmp"
# The stand-in: the PLAN word of its try ("started:<status>" or "notStarted:<status>") says what it
# does; it prints the try, what it did, its arguments and WINEDEBUG.
cat >"$work/bin/wine" <<'STUB'
#!/bin/sh
try=$(($(cat "$WORK/tries" 2>/dev/null || echo 0) + 1))
echo "$try" >"$WORK/tries"
word=$(echo "$PLAN" | cut -d' ' -f"$try")
what=${word%%:*}
status=${word#*:}
if [ "$what" = started ]; then
  : >"$(printf '%s' "${QUINTARN_TEST_START_MARKER#Z:}" | tr '\\' /)"
fi
echo "try $try $what $* WINEDEBUG=${WINEDEBUG:-}"
exit "$status"
STUB
chmod +x "$work/bin/wine"
export PATH=$work/bin:$PATH WORK=$work TMPDIR=$work/tmp WINEDEBUG=-all

failed=0
check() {
  local name=$1 plan=$2 expectedStatus=$3 expectedTries=$4 expectedOutput=$5
  shift 5
  rm -f "$work/tries"
  local status=0 output
  output=$(PLAN=$plan "$program" "$@" 2>/dev/null) || status=$?
  local tries left
  tries=$(cat "$work/tries")
  left=$(find "$work/tmp" -mindepth 1 | head -1)
  if [ "$status" != "$expectedStatus" ] || [ "$tries" != "$expectedTries" ] ||
    [ "$output" != "$expectedOutput" ] || [ -n "$left" ]; then
    echo "FAILED: $name: status $status, $tries tries, output \"$output\", left \"$left\";" \
      "expected $expectedStatus, $expectedTries tries, \"$expectedOutput\"" >&2
    failed=1
  else
    echo "passed: $name"
  fi
}
check "Wine fails to start a listing once" "notStarted:1 started:0" 0 2 \
  "try 1 notStarted t.exe --gtest_list_tests WINEDEBUG=-all
try 2 started t.exe --gtest_list_tests WINEDEBUG=err+all" t.exe --gtest_list_tests
check "Wine never starts the program" "notStarted:1 notStarted:1" 1 2 \
  "try 1 notStarted t.exe --gtest_filter=A.B WINEDEBUG=-all
try 2 notStarted t.exe --gtest_filter=A.B WINEDEBUG=err+all" t.exe --gtest_filter=A.B
check "a started test that fails" "started:3 started:0" 3 1 \
  "try 1 started t.exe --gtest_filter=A.B WINEDEBUG=-all" t.exe --gtest_filter=A.B
check "a started test that passes" "started:0" 0 1 \
  "try 1 started t.exe --gtest_filter=A.B WINEDEBUG=-all" t.exe --gtest_filter=A.B
exit "$failed"
