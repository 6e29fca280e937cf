# shellcheck shell=bash
# Shared parts of the end-to-end scripts: a temporary program folder, the real program started in
# it with the test pattern, bounded waits, screen grabs of the window's client area, and the pointer
# driven like a user's. Sourced by run_e2e*.sh (bash, set -euo pipefail) after e2eRunUnderXvfb.
#
# After e2eWaitForWindow the globals are: folder (the program folder), pid (the program),
# window (its X id), left and top (the client area's origin on the screen).

e2eHere=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
e2eRoot=""
folder=""
pid=""
window=""
left=0
top=0
# Seconds since the script started after which every wait gives up; empty for no limit.
e2eDeadlineSeconds=""
# Whether e2eStartProgram adds the test pattern device (1) or leaves the machine's own cameras
# alone (empty: tests/vm, against a real driver).
e2eTestPattern=1

# shellcheck source=../../scripts/xvfb-session.sh
source "$e2eHere/../../scripts/xvfb-session.sh"

# e2eRunUnderXvfb <script> <arguments...>: runs the script again inside its own Xvfb (1280 x 1024,
# 24 bits) unless this already is that run.
e2eRunUnderXvfb() {
  runInOwnXvfb QUINTARN_E2E_INNER "$@"
  local tool
  for tool in xdotool import identify; do
    command -v "$tool" >/dev/null || { echo "e2e: $tool is missing" >&2; exit 1; }
  done
}

e2eCleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  [ -z "$e2eRoot" ] || rm -rf "$e2eRoot"
}
trap e2eCleanup EXIT

fail() {
  echo "e2e: FAILED: $*" >&2
  if [ -n "${QUINTARN_E2E_SCREENSHOT:-}" ]; then
    import -window root "$QUINTARN_E2E_SCREENSHOT" 2>/dev/null || true
  fi
  if [ -n "$e2eRoot" ] && [ -d "$e2eRoot" ]; then
    echo "e2e: the test's folder holds (the program folder is \"$(basename "$folder")\"):" >&2
    (cd "$e2eRoot" && find . -mindepth 1 ! -path '*/Images/*' | LC_ALL=C sort | sed 's/^/e2e:   /') >&2
  fi
  [ -n "$e2eRoot" ] && [ -f "$e2eRoot/quintarn.log" ] && sed 's/^/quintarn: /' "$e2eRoot/quintarn.log" >&2
  exit 1
}

# waitFor <seconds> <description> <command...>: polls every 0.1 s until the command succeeds.
waitFor() {
  local seconds=$1 what=$2
  shift 2
  local tries=$((seconds * 10))
  for _ in $(seq "$tries"); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    if [ -n "$e2eDeadlineSeconds" ] && [ "$SECONDS" -ge "$e2eDeadlineSeconds" ]; then
      fail "$what (the whole run is over its ${e2eDeadlineSeconds} s)"
    fi
    sleep 0.1
  done
  fail "$what (waited ${seconds} s)"
}

# neverWithin <seconds> <description> <command...>: polls every 0.1 s for that long and fails as soon
# as the command succeeds: for a fault that would show only a little later (a file, a window).
neverWithin() {
  local seconds=$1 what=$2
  shift 2
  local tries=$((seconds * 10))
  for _ in $(seq "$tries"); do
    if "$@" >/dev/null 2>&1; then fail "$what"; fi
    sleep 0.1
  done
}

# e2eTeachKeys <quintarn_e2e_keys> <keysym...>: puts letters such as acircumflex that the virtual
# keyboard lacks on keys of their own, so that xdotool types them without changing the keyboard map
# while it types (see BindTypingKeys.cpp). Call it while the program runs: the X server goes back to
# its first keyboard map when its last client leaves.
e2eTeachKeys() {
  local keysTool=$1
  shift
  local bound
  bound=$("$keysTool" "$@") || fail "the letters $* cannot be put on the keyboard"
  echo "e2e: keyboard: ${bound//$'\n'/, }"
}

# e2eMakeProgramFolder <program> <folder name>: a fresh temporary folder holding the program, an
# empty Images/ and a stand-in companion that leaves the marker file reelkiln-started. The folder
# name may hold spaces and non-ASCII letters. The program's output goes beside the folder.
e2eMakeProgramFolder() {
  local program=$1 name=$2
  e2eRoot=$(mktemp -d "${TMPDIR:-/tmp}/quintarn-e2e-XXXXXX")
  folder="$e2eRoot/$name"
  mkdir -p "$folder/Images"
  cp "$program" "$folder/quintarn"
  # The stand-in gets the marker's path in its environment, so no folder name is quoted into it.
  cat >"$folder/Reelkiln" <<'STUB'
#!/bin/sh
# Stand-in companion: records how it was started: the number of its arguments, each argument on a
# line of its own, then its working folder. Written beside the marker and renamed onto it, so the
# marker is never seen half written.
{ echo "$#"; for argument in "$@"; do echo "$argument"; done; pwd; } >"$QUINTARN_E2E_MARKER.part"
mv -f "$QUINTARN_E2E_MARKER.part" "$QUINTARN_E2E_MARKER"
STUB
  chmod +x "$folder/Reelkiln"
  export QUINTARN_E2E_MARKER="$folder/reelkiln-started"
}

# e2eStartProgram <working folder>: starts the copied program with the test pattern as its device
# (see e2eTestPattern).
e2eStartProgram() {
  local workingFolder=$1
  if [ -n "$e2eTestPattern" ]; then
    export QUINTARN_TEST_PATTERN=1
  else
    unset QUINTARN_TEST_PATTERN
  fi
  unset QT_QPA_PLATFORM
  # Sanitizer builds only: full allocation stacks, and system libraries' process-long memory left
  # out of the leak report, so the exit status speaks of our code.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$e2eHere/lsan-suppressions.txt"
  (cd "$workingFolder" && exec "$folder/quintarn") >"$e2eRoot/quintarn.log" 2>&1 &
  pid=$!
}

e2eFindWindow() { xdotool search --onlyvisible --name '^Quintarn \(250 Edition\)$' | head -n 1; }

# Ids of the visible windows whose title matches a pattern, one a line (none: empty).
windowsTitled() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
countOf() { grep -c . <<<"$1" || true; }
# Visible windows with the application's title other than the main window ($window): its message
# boxes.
messageBoxes() { windowsTitled '^Quintarn \(250 Edition\)$' | grep -vx "$window" || true; }
oneMessageBoxOpen() { [ "$(countOf "$(messageBoxes)")" = 1 ]; }
noMessageBoxOpen() { [ -z "$(messageBoxes)" ]; }
anyMessageBoxOpen() { [ -n "$(messageBoxes)" ]; }
hasFocus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
# giveFocus <window> <description>: the tests run without a window manager, which would give the
# keyboard back to a window when a window above it closes; the test does it itself.
giveFocus() {
  hasFocus "$1" || xdotool windowfocus "$1" 2>/dev/null || true
  waitFor 5 "$2 takes the keyboard" hasFocus "$1"
}

# e2eWaitForWindow: waits for the main window with its 800 x 600 client area and sets window, left
# and top.
e2eWaitForWindow() {
  waitFor 30 "the window opens" e2eFindWindow
  window=$(e2eFindWindow)
  # shellcheck disable=SC2034  # all of them are set by the eval; SCREEN and WINDOW stay unused
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  if [ "$WIDTH" != 800 ] || [ "$HEIGHT" != 600 ]; then
    fail "client area is ${WIDTH} x ${HEIGHT}, not 800 x 600"
  fi
  left=$X
  top=$Y
  echo "e2e: window $window at $left, $top"
}

# Bytes of a client rectangle of the screen as raw RGB.
grabRgb() {  # x y width height
  import -window root -crop "$3x$4+$((left + $1))+$((top + $2))" -depth 8 rgb:- 2>/dev/null
}
# How many bytes of a rectangle are brighter than dark grey (the dark field is near black).
brightBytes() {
  grabRgb "$@" | od -An -v -tu1 | tr -s ' ' '\n' | awk '$1 > 60 { n++ } END { print n + 0 }'
}
previewShowsPicture() { [ "$(brightBytes 300 250 100 100)" -gt 10000 ]; }

# A place on the window's painted header where no picture button lies: the pointer there lights none.
e2eRestX=600
e2eRestY=40
declare -A e2eUnlitFace=()

faceAt() { grabRgb $(($1 - 10)) $(($2 - 10)) 20 20 | md5sum; }

# hoverAndClick <client x> <client y> <name>: like a user, rests the pointer where nothing lights,
# waits until the button's place shows its unlit face, moves onto it, waits until it lights, clicks.
# A button's unlit face is taken the first time it is used, while no button has been hovered yet.
hoverAndClick() {
  local x=$1 y=$2 name=$3
  xdotool mousemove "$((left + e2eRestX))" "$((top + e2eRestY))"
  if [ -z "${e2eUnlitFace["$x,$y"]:-}" ]; then
    e2eUnlitFace["$x,$y"]=$(faceAt "$x" "$y")
  fi
  local unlit=${e2eUnlitFace["$x,$y"]}
  # shellcheck disable=SC2317  # called through waitFor
  unlitNow() { [ "$(faceAt "$x" "$y")" = "$unlit" ]; }
  # shellcheck disable=SC2317
  litNow() { [ "$(faceAt "$x" "$y")" != "$unlit" ]; }
  waitFor 5 "$name goes dark when the pointer leaves it" unlitNow
  xdotool mousemove "$((left + x))" "$((top + y))"
  waitFor 5 "$name lights up under the pointer" litNow
  xdotool click 1
}

# pointerAt <screen x> <screen y>: the pointer is there.
pointerAt() { [ "$(xdotool getmouselocation 2>/dev/null | awk '{ print $1, $2 }')" = "x:$1 y:$2" ]; }
# faceShows <client x,y> <checksum>: the button's place shows the face faceAt took that checksum of.
faceShows() { [ "$(faceAt "${1%,*}" "${1#*,}")" = "$2" ]; }

# e2eRestPointer: moves the pointer where no button lights, and waits until it is there and every
# button hoverAndClick has used shows its unlit face again.
e2eRestPointer() {
  local x=$((left + e2eRestX)) y=$((top + e2eRestY)) place
  xdotool mousemove "$x" "$y"
  waitFor 5 "the pointer rests at $x, $y" pointerAt "$x" "$y"
  for place in "${!e2eUnlitFace[@]}"; do
    waitFor 5 "the button at client $place goes dark while the pointer rests" faceShows "$place" "${e2eUnlitFace["$place"]}"
  done
}

# windowPicture <window>: a checksum of what the screen shows of a window now.
windowPicture() { import -window "$1" -depth 8 rgb:- 2>/dev/null | md5sum; }

# The picture pictureSettled saw on its last look.
e2eSettledPicture=""
# pictureSettled <window> [picture]: the window shows the same as on the look before and, when a
# picture is given, something other than that picture.
pictureSettled() {
  local now
  now=$(windowPicture "$1")
  if [ "$now" = "$e2eSettledPicture" ] && [ "$now" != "${2:-}" ]; then return 0; fi
  e2eSettledPicture=$now
  return 1
}

# waitForSettledPicture <seconds> <description> <window> [picture before]: waits until the window
# shows the same on two looks in a row, 0.1 s apart, and when a picture taken before some keys or
# clicks is given, something other than it: what they changed is painted, not half of it. Leaves
# the picture in e2eSettledPicture.
waitForSettledPicture() {
  local seconds=$1 what=$2 target=$3 before=${4:-}
  e2eSettledPicture=""
  waitFor "$seconds" "$what" pictureSettled "$target" "$before"
}

isBmp24() {  # path: BM signature and 24 bits per pixel in the info header, non-empty picture
  local file=$1
  [ -s "$file" ] || return 1
  [ "$(head -c 2 "$file")" = BM ] || return 1
  [ "$(od -An -tu2 -j28 -N2 "$file" | tr -d ' ')" = 24 ] || return 1
  local width height
  width=$(od -An -tu4 -j18 -N4 "$file" | tr -d ' ')
  height=$(od -An -td4 -j22 -N4 "$file" | tr -d ' -')
  [ "$width" -gt 0 ] && [ "$height" -gt 0 ] || return 1
  local size=$(( 54 + ((width * 3 + 3) / 4 * 4) * height ))
  [ "$(stat -c %s "$file")" -ge "$size" ]
}

# e2eCloseWindow <close tool>: asks the window to close as a window manager's close button does and
# expects the program to end with status 0.
e2eCloseWindow() {
  local closeTool=$1
  "$closeTool" "$window" || fail "the close request could not be sent"
  # shellcheck disable=SC2317  # called through waitFor
  exited() { ! kill -0 "$pid" 2>/dev/null; }
  waitFor 5 "closing the window ends the program" exited
  local status=0
  wait "$pid" || status=$?
  pid=""
  [ "$status" = 0 ] || fail "quintarn ended with status $status after the window was closed"
}

# fakecam_set <control file> <id> <state> [name...]: sets one fake camera of the quintarnfakecam
# plugin (state plugged, stalled, failing or unplugged; no name: "Fake Camera <id>"), keeping the
# other cameras' lines. The file is replaced at once (temporary file beside it, then rename), so the
# plugin never reads half of it; it sees the change within about 0.2 s.
fakecam_set() {
  local file=$1 id=$2 state=$3
  shift 3
  local name="$*" temporary
  temporary=$(mktemp "$(dirname "$file")/.fakecam.XXXXXX")
  {
    if [ -f "$file" ]; then
      awk -v id="$id" '$1 != id' "$file"
    fi
    printf '%s %s%s\n' "$id" "$state" "${name:+ $name}"
  } >"$temporary"
  mv -f "$temporary" "$file"
}
