#!/bin/sh
# ctest's way into Wine in the Windows build (the toolchain's CMAKE_CROSSCOMPILING_EMULATOR): runs a
# Windows test program under Wine with the arguments given (a listing of its tests, or one test),
# and exits with its status.
#
# Wine has ended a test program with status 1 and no output before the program ever ran: once on
# a listing, once on a test, in 0.01 s where the same program's other tests took 0.06 to 0.14 s. Every
# Windows test program creates the file named by QUINTARN_TEST_START_MARKER as it starts
# (tests/support/win32/TestProgramStartMarker.cpp). A run that fails without making it never
# reached the program, so it gets one more try, with Wine's error messages on so that a failure
# that repeats says why. A program that started is never run again: its status is the test's.
folder=$(mktemp -d "${TMPDIR:-/tmp}/quintarn-wine-test-XXXXXX") || exit 1
trap 'rm -rf "$folder"' EXIT
marker=$folder/started
# The program reads the name as a Windows path: Wine's drive Z: is the root folder.
QUINTARN_TEST_START_MARKER="Z:$(printf '%s' "$marker" | tr / '\\')"
export QUINTARN_TEST_START_MARKER

wine "$@"
status=$?
if [ "$status" = 0 ] || [ -e "$marker" ]; then
  exit "$status"
fi
echo "wine-test-program: Wine ended with status $status before $1 started; trying once more" \
  "with Wine's error messages on" >&2
WINEDEBUG=err+all wine "$@"
exit $?
