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

# e2eMakeWindowsProgramFolder <Windows build folder> <folder name>: the program folder as a user
# gets it: the build's cpack .zip, unpacked into a fresh temporary folder and renamed to the name
# given, after checking it holds one top folder with quintarn.exe, Reelkiln.exe, ReadMe.txt and an
# empty Images\ and nothing else; and a Wine prefix of the run's own beside it (made here, about
# 7 s the first time).
e2eMakeWindowsProgramFolder() {
  local build=$1 name=$2
  e2eRoot=$(mktemp -d "${TMPDIR:-/tmp}/quintarn-e2e-windows-XXXXXX")
  (cd "$build" && cpack -B "$e2eRoot/package" >"$e2eRoot/cpack.log" 2>&1) ||
    fail "cpack failed: $(cat "$e2eRoot/cpack.log")"
  local archives=("$e2eRoot/package/"*.zip)
  if [ "${#archives[@]}" != 1 ] || [ ! -f "${archives[0]}" ]; then fail "cpack made no single .zip"; fi
  mkdir "$e2eRoot/unpacked"
  (cd "$e2eRoot/unpacked" && cmake -E tar xf "${archives[0]}") || fail "$(basename "${archives[0]}") does not unpack"
  local tops=("$e2eRoot/unpacked"/*)
  if [ "${#tops[@]}" != 1 ] || [ ! -d "${tops[0]}" ]; then fail "the package does not hold one top folder"; fi
  local layout
  layout=$(cd "${tops[0]}" && find . -mindepth 1 | LC_ALL=C sort | tr '\n' ' ')
  [ "$layout" = "./Images ./ReadMe.txt ./Reelkiln.exe ./quintarn.exe " ] || fail "the package holds: $layout"
  grep -q $'\r$' "${tops[0]}/ReadMe.txt" || fail "ReadMe.txt does not have Windows line endings"
  echo "e2e: $(basename "${archives[0]}") unpacks to one program folder: $layout"
  folder="$e2eRoot/$name"
  mv "${tops[0]}" "$folder"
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
