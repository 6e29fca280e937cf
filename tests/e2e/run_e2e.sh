#!/usr/bin/env bash
# End-to-end run of the real program on a virtual X display, driven like a user with xdotool:
#
#   program folder: a temporary copy of quintarn, a stand-in Reelkiln that leaves a marker file,
#                   and an empty Images/
#   1. the window "Quintarn (250 Edition)" opens with an 800 x 600 client area and shows the
#      test pattern's live picture
#   2. the pointer over the painted Start button lights it; a click saves TimeLapse_001.BMP at once
#      (a real 24-bit BMP), and frame 2 follows five seconds later
#   3. the pointer over Stop lights it; a click starts the companion from the program folder
#   4. a new run is started, and closing the window (as a window manager's close button asks)
#      ends the program at once, cleanly, without starting the companion
#
# Usage: run_e2e.sh <path to quintarn> <path to quintarn_e2e_close>. Starts its own Xvfb through
# xvfb-run (QUINTARN_E2E_INNER marks the inner run). Every wait is bounded.
set -euo pipefail

usage="usage: run_e2e.sh <path to quintarn> <path to quintarn_e2e_close>"
program=$(readlink -f "${1:?$usage}")
close_window=$(readlink -f "${2:?$usage}")

if [ -z "${QUINTARN_E2E_INNER:-}" ]; then
  export QUINTARN_E2E_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$program" "$close_window"
fi

for tool in xdotool import; do
  command -v "$tool" >/dev/null || { echo "e2e: $tool is missing" >&2; exit 1; }
done

folder=$(mktemp -d "${TMPDIR:-/tmp}/quintarn-e2e-XXXXXX")
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -TERM "$pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$pid" 2>/dev/null || true
  fi
  rm -rf "$folder"
}
trap cleanup EXIT

fail() {
  echo "e2e: FAILED: $*" >&2
  if [ -n "${QUINTARN_E2E_SCREENSHOT:-}" ]; then
    import -window root "$QUINTARN_E2E_SCREENSHOT" 2>/dev/null || true
  fi
  [ -f "$folder/quintarn.log" ] && sed 's/^/quintarn: /' "$folder/quintarn.log" >&2
  exit 1
}

# waitFor <seconds> <description> <command...>: polls every 0.1 s until the command succeeds.
waitFor() {
  local seconds=$1 what=$2
  shift 2
  local tries=$((seconds * 10))
  for _ in $(seq "$tries"); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  fail "$what (waited ${seconds} s)"
}

cp "$program" "$folder/quintarn"
mkdir "$folder/Images"
cat >"$folder/Reelkiln" <<STUB
#!/bin/sh
# Stand-in companion: records that it was started, and how.
echo "started with \$# arguments in \$(pwd)" > "$folder/reelkiln-started"
STUB
chmod +x "$folder/Reelkiln"

export QUINTARN_TEST_PATTERN=1
unset QT_QPA_PLATFORM
# Sanitizer builds only: full allocation stacks, and system libraries' process-long memory left
# out of the leak report, so the exit status speaks of our code.
here=$(cd "$(dirname "$0")" && pwd)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$here/lsan-suppressions.txt"
"$folder/quintarn" >"$folder/quintarn.log" 2>&1 &
pid=$!

findWindow() { xdotool search --onlyvisible --name '^Quintarn \(250 Edition\)$' | head -n 1; }
waitFor 30 "the window opens" findWindow
window=$(findWindow)
eval "$(xdotool getwindowgeometry --shell "$window")"   # X, Y, WIDTH, HEIGHT of the client area
[ "$WIDTH" = 800 ] && [ "$HEIGHT" = 600 ] || fail "client area is ${WIDTH} x ${HEIGHT}, not 800 x 600"
left=$X
top=$Y
echo "e2e: window $window at $left, $top"

# Bytes of a client rectangle of the screen as raw RGB.
grabRgb() {  # x y width height
  import -window root -crop "$3x$4+$((left + $1))+$((top + $2))" -depth 8 rgb:- 2>/dev/null
}
# How many bytes of a rectangle are brighter than dark grey (the dark field is near black).
brightBytes() {
  grabRgb "$@" | od -An -v -tu1 | tr -s ' ' '\n' | awk '$1 > 60 { n++ } END { print n + 0 }'
}
previewShowsPicture() { [ "$(brightBytes 300 250 100 100)" -gt 10000 ]; }
waitFor 30 "the live picture appears in the preview" previewShowsPicture

# hoverAndClick <client x> <client y> <name>: moves there, waits until the face lights, clicks.
hoverAndClick() {
  local x=$1 y=$2 name=$3
  local before
  before=$(grabRgb $((x - 10)) $((y - 10)) 20 20 | md5sum)
  xdotool mousemove "$((left + x))" "$((top + y))"
  lit() { [ "$(grabRgb $((x - 10)) $((y - 10)) 20 20 | md5sum)" != "$before" ]; }
  waitFor 5 "$name lights up under the pointer" lit
  xdotool click 1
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

hoverAndClick 40 200 "Start"
waitFor 10 "TimeLapse_001.BMP is written at once" test -s "$folder/Images/TimeLapse_001.BMP"
waitFor 5 "TimeLapse_001.BMP is a 24-bit BMP" isBmp24 "$folder/Images/TimeLapse_001.BMP"
echo "e2e: frame 1 written ($(stat -c %s "$folder/Images/TimeLapse_001.BMP") bytes)"
waitFor 15 "TimeLapse_002.BMP follows five seconds later" isBmp24 "$folder/Images/TimeLapse_002.BMP"
echo "e2e: frame 2 written"
[ ! -e "$folder/reelkiln-started" ] || fail "the companion started before Stop"

hoverAndClick 110 200 "Stop"
waitFor 10 "the companion is started after Stop" test -s "$folder/reelkiln-started"
echo "e2e: companion $(cat "$folder/reelkiln-started")"
kill -0 "$pid" 2>/dev/null || fail "quintarn is no longer running"

# A new run, closed while it is going.
rm -f "$folder/reelkiln-started" "$folder/Images/"*.BMP
hoverAndClick 40 200 "Start"
waitFor 10 "the new run writes TimeLapse_001.BMP" isBmp24 "$folder/Images/TimeLapse_001.BMP"
"$close_window" "$window" || fail "the close request could not be sent"
exited() { ! kill -0 "$pid" 2>/dev/null; }
waitFor 5 "closing the window ends the program" exited
status=0
wait "$pid" || status=$?
pid=""
[ "$status" = 0 ] || fail "quintarn ended with status $status after the window was closed"
sleep 1
[ ! -e "$folder/reelkiln-started" ] || fail "closing the window started the companion"
echo "e2e: closing the window during a run ended the program (status 0), no companion"
echo "e2e: passed"
