#!/bin/sh
# ctest's way into Wine in the Windows build (the toolchain's CMAKE_CROSSCOMPILING_EMULATOR): runs a
# Windows program under Wine with the arguments given, and exits with its status.
#
# A test program's listing (--gtest_list_tests), which ctest asks of every test program before it
# runs any test, gets a second try when the first fails. Once, in a clean-clone CI run, Wine ended
# such a listing with status 1 and printed nothing, which ended the whole suite before a test ran;
# the same listings, made again from a fresh Wine prefix 16 times, never failed. The second try runs
# with Wine's error messages on, so a failure that repeats says why. Tests themselves run once.
listing=false
for argument in "$@"; do
  [ "$argument" = --gtest_list_tests ] && listing=true
done
$listing || exec wine "$@"

firstTry=$(mktemp) || exit 1
wine "$@" >"$firstTry"
status=$?
if [ "$status" = 0 ]; then
  cat "$firstTry"
  rm -f "$firstTry"
  exit 0
fi
rm -f "$firstTry"
echo "wine-test-program: listing the tests of $1 ended with status $status; trying once more" \
  "with Wine's error messages on" >&2
WINEDEBUG=err+all exec wine "$@"
