# shellcheck shell=bash
# The Windows program under Wine in the end-to-end runs: a program folder of the Windows build's
# programs, a Wine prefix of the run's own, the program started with the test pattern, and the
# window closed as its close button does. Sourced after e2e_common.sh (whose waits, pointer and
# file checks the Windows runs share), after e2eRunUnderXvfb.

# Everything of Wine in this run (its prefix and server) lives in the run's temporary folder and
# ends with it: a Wine server keeps the display it started on, so none may come from elsewhere.
e2eWindowsCleanup() {
  if [ -n "${WINEPREFIX:-}" ] && [ -n "$e2eRoot" ] && [[ "$WINEPREFIX" == "$e2eRoot"/* ]]; then
    wineserver -k </dev/null >/dev/null 2>&1 || true
  fi
  e2eCleanup
}
trap e2eWindowsCleanup EXIT

# e2eMakeWindowsProgramFolder <build program folder> <folder name>: a fresh temporary folder holding
# quintarn.exe and Reelkiln.exe from the Windows build's program folder and an empty Images\, and a
# Wine prefix of the run's own beside it (made here, about 7 s the first time).
e2eMakeWindowsProgramFolder() {
  local programs=$1 name=$2
  e2eRoot=$(mktemp -d "${TMPDIR:-/tmp}/quintarn-e2e-windows-XXXXXX")
  folder="$e2eRoot/$name"
  mkdir -p "$folder/Images"
  cp "$programs/quintarn.exe" "$programs/Reelkiln.exe" "$folder/"
  export WINEPREFIX="$e2eRoot/wine-prefix"
  # shellcheck source=../../scripts/wine-environment.sh
  source "$e2eHere/../../scripts/wine-environment.sh"
}

# e2eStartWindowsProgram <working folder>: starts the copied quintarn.exe under Wine with the test
# pattern as its device. $pid is Wine's process for the program, which ends with the program's own
# exit code.
e2eStartWindowsProgram() {
  local workingFolder=$1
  export QUINTARN_TEST_PATTERN=1
  (cd "$workingFolder" && exec wine "$folder/quintarn.exe") >"$e2eRoot/quintarn.log" 2>&1 &
  pid=$!
}

# e2eWindowsCloseWindow: closes the window with Alt+F4, as its system menu's Close does, and expects
# the program to end with status 0.
e2eWindowsCloseWindow() {
  giveFocus "$window" "the main window"
  xdotool key alt+F4
  # shellcheck disable=SC2317  # called through waitFor
  exited() { ! kill -0 "$pid" 2>/dev/null; }
  waitFor 10 "closing the window ends the program" exited
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" = 0 ] || fail "quintarn.exe ended with status $status after the window was closed"
}
