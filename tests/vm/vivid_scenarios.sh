#!/usr/bin/env bash
# shellcheck disable=SC2317  # the checks and their helpers are called through check and waitFor
# The real program against the kernel's virtual camera vivid, inside the test VM
# (scripts/test-real-driver.sh boots it; tests/vm/guest-session.sh loads vivid and starts this), on
# an Xvfb of its own, driven like a user with xdotool (tests/e2e/e2e_common.sh). Only the machine's
# cameras are listed (no test pattern): vivid, one webcam-like input, on /dev/video0.
#
# Each check runs on its own, bounded in time; a failing one fails alone and the next goes on. Its
# outcome goes to <results>/checks/<name>: "PASS" or "FAIL: why". At the end <results>/report lists
# them and <results>/summary says "N passed, N failed".
#
# Usage: vivid_scenarios.sh <build folder> <results folder> [<check>[,<check>...]]
set -uo pipefail

usage="usage: vivid_scenarios.sh <build folder> <results folder> [checks]"
build=${1:?$usage}
results=${2:?$usage}
only=${3:-}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source-path=SCRIPTDIR source=../e2e/e2e_common.sh
source "$here/../e2e/e2e_common.sh"
e2eRunUnderXvfb "$0" "$@"
set +e
mkdir -p "$results/checks"
program=$build/bin/quintarn
closeWindow=$build/tests/quintarn_e2e_close
# vivid's own cameras only.
e2eTestPattern=""

say() { echo "vm: $*"; }

# waitFor <seconds> <description> <command...>: as e2e_common.sh's, but bounded by the clock, not
# by a count of tries: under TCG a look at the screen takes most of a second.
waitFor() {
  local seconds=$1 what=$2
  shift 2
  local until=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$until" ] || fail "$what (waited ${seconds} s)"
    sleep 0.1
  done
}

# --- The camera as the driver sees it ------------------------------------------------------------

vividSysfs=/sys/bus/platform/drivers/vivid
# The camera's node now (/dev/video0, or another after a rebind), empty while it is unbound.
cameraNode() {
  local entry
  for entry in /sys/bus/platform/devices/vivid.0/video4linux/video*; do
    [ -e "$entry" ] && { echo "/dev/$(basename "$entry")"; return 0; }
  done
  return 1
}
driverControl() { v4l2-ctl -d "$(cameraNode)" -C "$1" 2>/dev/null | awk -F': ' '{ print $2 }'; }
setDriverControl() { v4l2-ctl -d "$(cameraNode)" -c "$1"; }
driverPixelFormat() { v4l2-ctl -d "$(cameraNode)" --get-fmt-video 2>/dev/null | awk -F"'" '/Pixel Format/ { print $2 }'; }
driverSize() { v4l2-ctl -d "$(cameraNode)" --get-fmt-video 2>/dev/null | awk '/Width\/Height/ { print $3 }'; }

# The program's descriptors: all of them, the ones on camera nodes, the ones on removed nodes.
programDescriptors() { local fd; for fd in /proc/"$pid"/fd/*; do readlink "$fd"; done 2>/dev/null; }
allDescriptors() { programDescriptors | grep -c .; }
cameraDescriptors() { programDescriptors | grep -c '^/dev/video'; }
removedNodeDescriptors() { programDescriptors | grep '^/dev/video.*(deleted)$'; }

# --- The window ----------------------------------------------------------------------------------

# vivid's picture under TCG: two frames a second or so, each with its time written on it.
previewChanges() {
  local before
  before=$(grabRgb 149 110 640 480 | md5sum)
  sleep 1.5
  [ "$(grabRgb 149 110 640 480 | md5sum)" != "$before" ]
}
previewIsLive() { previewShowsPicture && previewChanges; }
previewDark() { ! previewShowsPicture; }

dialogTitled() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
dialogOpen() { [ -n "$(dialogTitled "$1")" ]; }
dialogClosed() { ! dialogOpen "$1"; }
formatTitle='^Video Format - vivid$'
settingsTitle='^Camera Settings - vivid$'

# openDialog <button x> <button y> <title> <name>: opens one of the window's device dialogs and
# gives it the keyboard; sets dialog.
dialog=""
openDialog() {
  hoverAndClick "$1" "$2" "the \"$4\" button"
  waitFor 20 "the dialog \"$4\" opens" dialogOpen "$3"
  dialog=$(dialogTitled "$3")
  giveFocus "$dialog" "the dialog \"$4\""
  waitForSettledPicture 10 "the dialog \"$4\" is painted" "$dialog"
}
openFormatDialog() { openDialog 72 453 "$formatTitle" "Video Format"; }
openSettingsDialog() { openDialog 72 513 "$settingsTitle" "Camera Settings"; }

# pressKey <key>: presses it in the dialog and waits until what it changed is painted.
pressKey() {
  local before=$e2eSettledPicture
  xdotool key "$1"
  waitForSettledPicture 10 "the dialog shows what $1 changed" "$dialog" "$before"
}

# clickInDialog <x> <y>: clicks in the dialog at a place counted from its left and top, or with a
# negative number from its right and bottom.
clickInDialog() {
  # shellcheck disable=SC2034  # set by the eval; SCREEN and WINDOW stay unused
  local X Y WIDTH HEIGHT SCREEN WINDOW x=$1 y=$2
  eval "$(xdotool getwindowgeometry --shell "$dialog")"
  [ "$x" -ge 0 ] || x=$((WIDTH + x))
  [ "$y" -ge 0 ] || y=$((HEIGHT + y))
  xdotool mousemove "$((X + x))" "$((Y + y))" click 1
}

# typeInto <text>: types into the focused list; the list shows the entry that starts with it.
typeInto() {
  local before=$e2eSettledPicture
  xdotool type --delay 60 "$1"
  waitForSettledPicture 10 "the dialog shows \"$1\" chosen" "$dialog" "$before"
}

# chooseFormat <pixel format typed> [size typed]: in Video Format, then OK.
chooseFormat() {
  openFormatDialog
  typeInto "$1"
  if [ -n "${2:-}" ]; then
    xdotool key Tab
    sleep 0.5
    typeInto "$2"
  fi
  xdotool key Return
  waitFor 20 "Video Format closes after Return" dialogClosed "$formatTitle"
  e2eRestPointer
}

# The text of the one message box open now, as Qt copies it on Ctrl+C (title, text, buttons).
messageBoxText() {
  local box
  box=$(messageBoxes | head -n 1)
  giveFocus "$box" "the message box"
  # xclip stays behind to serve what it was given until another program takes the clipboard: its
  # output goes elsewhere, or the caller's $(...) would wait for it.
  printf '' | xclip -selection clipboard -i >/dev/null 2>&1
  xdotool key ctrl+c
  local text=""
  for _ in $(seq 50); do
    text=$(xclip -selection clipboard -o 2>/dev/null)
    [ -n "$text" ] && break
    sleep 0.1
  done
  printf '%s' "$text"
}
closeMessageBox() {
  giveFocus "$(messageBoxes | head -n 1)" "the message box"
  xdotool key Return
  waitFor 10 "the message box closes" noMessageBoxOpen
}

frame() { printf '%s/Images/TimeLapse_%03d.BMP' "$folder" "$1"; }
# The highest frame number saved so far (0 for none).
lastSavedFrame() {
  local file last=0
  for file in "$folder"/Images/TimeLapse_*.BMP; do
    [ -e "$file" ] || continue
    file=${file##*_}
    file=$((10#${file%.BMP}))
    [ "$file" -gt "$last" ] && last=$file
  done
  echo "$last"
}
savedAfter() { [ "$(lastSavedFrame)" -gt "$1" ]; }

# isVividBars <file>: the picture shows vivid's 75% colour bars (white, yellow, cyan, green,
# magenta, red, blue, black, left to right), each channel taken as on or off, in the lower half
# (the driver writes its text over the upper part).
isVividBars() {
  local file=$1 width height i bars=""
  read -r width height <<<"$(identify -format '%w %h' "$file" 2>/dev/null)"
  [ -n "$height" ] || return 1
  for i in 0 1 2 3 4 5 6 7; do
    bars+=$(convert "$file" -crop "1x1+$(((2 * i + 1) * width / 16))+$((height * 3 / 4))" -depth 8 rgb:- |
      od -An -tu1 | awk '{ printf "%d%d%d ", ($1 > 128), ($2 > 128), ($3 > 128) }')
  done
  [ "$bars" = "111 110 011 010 101 100 001 000 " ] || { echo "bars read as: $bars"; return 1; }
}

# --- Running the checks --------------------------------------------------------------------------

passed=0
failed=0
: >"$results/report"

wanted() { [ -z "$only" ] || [[ ",$only," == *",$1,"* ]]; }

# check <name> <seconds> <function>: runs the function in a subshell of its own, so that a failed
# wait (fail) ends only this check, for at most that long; records PASS or FAIL and why.
check() {
  local name=$1 limit=$2 body=$3
  wanted "$name" || return 0
  local outcome="$results/checks/$name" started=$SECONDS
  rm -f "$outcome"
  say "--- $name"
  # What a check that failed half-way left open would stand in the way of the next one.
  local leftover
  for leftover in $(messageBoxes) $(windowsTitled "$formatTitle") $(windowsTitled "$settingsTitle"); do
    say "closing a window the check before left open: $(xdotool getwindowname "$leftover")"
    xdotool windowfocus "$leftover" key Escape 2>/dev/null
    sleep 1
  done
  (
    fail() {
      printf 'FAIL: %s\n' "$*" >"$outcome"
      say "FAILED: $*"
      import -window root "$outcome.png" 2>/dev/null
      exit 1
    }
    "$body" && printf 'PASS\n' >"$outcome"
  ) &
  local body_pid=$!
  ( sleep "$limit"; kill -TERM "$body_pid" 2>/dev/null ) &
  local watchdog=$!
  wait "$body_pid"
  kill "$watchdog" 2>/dev/null
  wait "$watchdog" 2>/dev/null
  [ -s "$outcome" ] || printf 'FAIL: did not finish within %s s\n' "$limit" >"$outcome"
  local line
  if [ "$(head -n 1 "$outcome")" = PASS ]; then
    passed=$((passed + 1))
    line="PASS $name ($((SECONDS - started)) s)"
  else
    failed=$((failed + 1))
    line="FAIL $name ($((SECONDS - started)) s): $(head -n 1 "$outcome" | sed 's/^FAIL: //')"
  fi
  echo "$line" >>"$results/report"
  say "$line"
}

# startProgram <name>: a fresh program folder and the program in it, its window open.
startProgram() {
  e2eMakeProgramFolder "$program" "$1"
  e2eStartProgram "$e2eRoot"
  e2eWaitForWindow
}
# stopProgram <name>: closes the window (a clean end is part of every scenario) and keeps the log.
stopProgram() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    "$closeWindow" "$window" 2>/dev/null
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  cp "$e2eRoot/quintarn.log" "$results/quintarn-$1.log" 2>/dev/null
  e2eCleanup
  pid=""
  e2eRoot=""
}

# === The program with vivid free at the start =====================================================

# The camera is listed and connected by itself: its live picture shows, through the driver's node.
listedAndPreviewed() {
  waitFor 90 "vivid's live picture appears in the preview" previewIsLive
  [ "$(cameraDescriptors)" -ge 1 ] || fail "the program holds no descriptor on $(cameraNode)"
  say "connected: $(programDescriptors | grep /dev/video | tr '\n' ' ')"
}

# Start saves 24-bit frames of vivid's picture five seconds apart; Stop starts the companion.
startSavesFrames() {
  hoverAndClick 40 200 "Start"
  waitFor 20 "TimeLapse_001.BMP is saved" isBmp24 "$(frame 1)"
  waitFor 20 "TimeLapse_002.BMP follows" isBmp24 "$(frame 2)"
  local first second
  first=$(stat -c %.3Y "$(frame 1)" | tr -d .)
  second=$(stat -c %.3Y "$(frame 2)" | tr -d .)
  [ $((second - first)) -ge 4500 ] || fail "frame 2 was saved $((second - first)) ms after frame 1, not 5 s"
  isVividBars "$(frame 1)" || fail "frame 1 is not vivid's colour bars ($(identify "$(frame 1)"))"
  isVividBars "$(frame 2)" || fail "frame 2 is not vivid's colour bars"
  say "frames 1 and 2: $(identify -format '%w x %h, %[bit-depth] bits a channel' "$(frame 1)"), $((second - first)) ms apart"
  hoverAndClick 110 200 "Stop"
  waitFor 20 "the companion is started after Stop" test -s "$folder/reelkiln-started"
  rm -f "$folder/reelkiln-started" "$folder"/Images/*.BMP
}

# Camera Settings lists vivid's controls; a change reaches the driver at once; Cancel puts back the
# values found on opening, Restore Defaults the driver's defaults.
cameraSettings() {
  local opened
  opened=$(driverControl brightness)
  [ "$opened" = 128 ] || fail "brightness is $opened before the dialog, not vivid's default 128"
  openSettingsDialog
  # The first row is brightness, its number box at the right; a page up there is ten steps.
  clickInDialog -60 31
  xdotool key Page_Up
  brightnessIs() { [ "$(driverControl brightness)" = "$1" ]; }
  waitFor 10 "the new brightness reaches the driver (138, now $(driverControl brightness))" brightnessIs 138
  xdotool key Escape
  waitFor 10 "Camera Settings closes on Escape" dialogClosed "$settingsTitle"
  waitFor 10 "Cancel puts brightness back to 128 (now $(driverControl brightness))" brightnessIs 128
  # Another value set elsewhere is what the dialog finds on opening; Restore Defaults sets 128.
  setDriverControl brightness=200
  e2eRestPointer
  openSettingsDialog
  # Restore Defaults: the dialog's first button, at its bottom left.
  clickInDialog 70 -24
  waitFor 10 "Restore Defaults sets brightness 128 (now $(driverControl brightness))" brightnessIs 128
  xdotool key Escape
  waitFor 10 "Camera Settings closes on Escape" dialogClosed "$settingsTitle"
  waitFor 10 "Cancel after Restore Defaults puts back 200 (now $(driverControl brightness))" brightnessIs 200
  setDriverControl brightness=128
  e2eRestPointer
}

# Video Format lists the driver's own formats: one that no fake camera offers (planar 4:2:2, Y42B)
# is chosen and the driver streams it; the preview stays live.
videoFormat() {
  chooseFormat Y42B
  formatIs() { [ "$(driverPixelFormat)" = "$1" ]; }
  waitFor 30 "the driver streams 422P (now $(driverPixelFormat))" formatIs 422P
  waitFor 60 "the preview is live in Y42B" previewIsLive
  chooseFormat YUYV
  waitFor 30 "the driver streams YUYV again (now $(driverPixelFormat))" formatIs YUYV
  waitFor 60 "the preview is live in YUY2" previewIsLive
}

# F6: the rate list speaks of one frame a second in the singular. The list's text differs between
# "1 frame a second" and "2 frames a second" past the number; with the plural for both, only the
# number differs, a few pixels wide. The rates are listed fastest first: the last is 1, the one
# above it 2.
rateWording() {
  openFormatDialog
  xdotool key Tab Tab
  pressKey End
  import -window "$dialog" "$e2eRoot/rate-1.png" 2>/dev/null
  pressKey Up
  import -window "$dialog" "$e2eRoot/rate-2.png" 2>/dev/null
  xdotool key Escape
  waitFor 20 "Video Format closes on Escape" dialogClosed "$formatTitle"
  e2eRestPointer
  # The columns in which the two shots differ.
  local span
  compare "$e2eRoot/rate-1.png" "$e2eRoot/rate-2.png" -compose src -highlight-color white \
    -lowlight-color black "$e2eRoot/rate-diff.png" 2>/dev/null
  span=$(convert "$e2eRoot/rate-diff.png" -threshold 50% -trim -format '%w' info: 2>/dev/null)
  say "the rate texts for 1 and 2 frames a second differ over ${span:-0} columns"
  [ "${span:-0}" -ge 20 ] || fail "\"1\" and \"2\" frames a second differ only in the number (${span:-0} columns): the plural for one"
}

# F1: a format switch replaces the pipeline; the program holds as many descriptors, and as many
# on the camera's node, after four switches as before them.
descriptorsAcrossSwitches() {
  local cameraBefore allBefore
  cameraBefore=$(cameraDescriptors)
  allBefore=$(allDescriptors)
  local round
  for round in 1 2; do
    chooseFormat Y42B
    waitFor 60 "the preview is live in Y42B (round $round)" previewIsLive
    chooseFormat YUYV
    waitFor 60 "the preview is live in YUY2 (round $round)" previewIsLive
    say "after switch round $round: $(cameraDescriptors) on the camera, $(allDescriptors) in all"
  done
  [ "$(cameraDescriptors)" = "$cameraBefore" ] ||
    fail "descriptors on the camera's node: $cameraBefore before four format switches, $(cameraDescriptors) after"
  [ "$(allDescriptors)" -le "$allBefore" ] ||
    fail "descriptors in all: $allBefore before four format switches, $(allDescriptors) after"
}

# F1 and the restart: a fatal streaming error stops the pictures; the camera is started again and
# its picture returns. The program holds as many descriptors on the camera's node after three
# restarts as before them, and no more descriptors in all after the second and third than after the
# first (which makes what the program keeps for its restarts from then on: a few more, once).
descriptorsAcrossRestarts() {
  local cameraBefore allAfterFirst="" round
  cameraBefore=$(cameraDescriptors)
  for round in 1 2 3; do
    setDriverControl inject_fatal_streaming_error=1
    waitFor 30 "the fatal error stops the picture (round $round)" previewStill
    waitFor 90 "the camera is started again and its picture returns (round $round)" previewIsLive
    say "after restart $round: $(cameraDescriptors) on the camera, $(allDescriptors) in all"
    [ -n "$allAfterFirst" ] || allAfterFirst=$(allDescriptors)
  done
  [ "$(cameraDescriptors)" = "$cameraBefore" ] ||
    fail "descriptors on the camera's node: $cameraBefore before three restarts, $(cameraDescriptors) after"
  [ "$(allDescriptors)" -le "$allAfterFirst" ] ||
    fail "descriptors in all: $allAfterFirst after the first restart, $(allDescriptors) after the third"
}
previewStill() { ! previewChanges; }

# F3: a camera that stalls while its node stays: within a few seconds the preview says "No
# picture" instead of holding the last one as if live; when pictures flow again it is live again.
stalledPreview() {
  setDriverControl percentage_of_dropped_buffers=100
  waitFor 20 "the preview gives up the last picture of the stalled camera" previewDark
  setDriverControl percentage_of_dropped_buffers=0
  waitFor 90 "the picture returns once the camera sends again" previewIsLive
}

# F3: the camera's own disconnect (every call fails until each descriptor is closed): the preview
# lets the picture go, and the program, starting it again, gets it back.
disconnectedPreview() {
  setDriverControl disconnect=1
  waitFor 20 "the preview gives up the last picture of the failed camera" previewDark
  waitFor 90 "the camera is started again and its picture returns" previewIsLive
}

# F4: a streaming I/O error of a camera that is still there: the failure box of the frame it costs
# does not say that the camera was disconnected. The run goes on after the restart.
ioErrorWording() {
  hoverAndClick 40 200 "Start"
  waitFor 20 "TimeLapse_001.BMP is saved" isBmp24 "$(frame 1)"
  setDriverControl inject_fatal_streaming_error=1
  waitFor 30 "a frame due during the failure fails and says so" oneMessageBoxOpen
  local text
  text=$(messageBoxText)
  say "the failure box says: $(tr '\n' ' ' <<<"$text")"
  closeMessageBox
  # The run is stopped before the words are judged, so a check that fails leaves none going.
  local before
  before=$(lastSavedFrame)
  waitFor 60 "the run goes on after the restart" savedAfter "$before"
  hoverAndClick 110 200 "Stop"
  waitFor 20 "the companion is started after Stop" test -s "$folder/reelkiln-started"
  rm -f "$folder/reelkiln-started" "$folder"/Images/*.BMP
  grep -q vivid <<<"$text" || fail "the failure box does not name the camera: $text"
  ! grep -qi 'disconnected' <<<"$text" || fail "an I/O error of a present camera is told as a disconnection: $text"
}

# F4: STREAMON refused by a camera that is not on USB: the failure says nothing of USB ports; the
# previous format keeps running.
streamonWording() {
  setDriverControl inject_vidioc_streamon_error=1
  chooseFormat Y42B
  waitFor 60 "the refused switch shows a failure box" oneMessageBoxOpen
  local text
  text=$(messageBoxText)
  say "the failure box says: $(tr '\n' ' ' <<<"$text")"
  closeMessageBox
  ! grep -qi 'USB' <<<"$text" || fail "a refused STREAMON of a platform camera gets the USB hint: $text"
  grep -q vivid <<<"$text" || fail "the failure box does not name the camera: $text"
  waitFor 60 "the previous format runs on" previewIsLive
  [ "$(driverPixelFormat)" = YUYV ] || fail "the driver streams $(driverPixelFormat), not the previous YUYV"
}

# Unbind and bind: a real hot-unplug. The frames due meanwhile are lost and named, the same camera
# is found again and the run goes on; F2: nothing of the program stays on the removed node, so the
# camera comes back as /dev/video0; F1: as many descriptors on it as before.
unplugReplug() {
  local cameraBefore
  cameraBefore=$(cameraDescriptors)
  hoverAndClick 40 200 "Start"
  waitFor 20 "TimeLapse_002.BMP is saved" isBmp24 "$(frame 2)"
  echo vivid.0 >"$vividSysfs/unbind"
  say "unbound after frame $(lastSavedFrame)"
  local removed
  sleep 5
  removed=$(removedNodeDescriptors | sort | uniq -c | tr '\n' ' ')
  echo "$removed" >"$e2eRoot/removed-node-descriptors"
  echo "$cameraBefore" >"$e2eRoot/camera-descriptors-before-unplug"
  sleep 10
  echo vivid.0 >"$vividSysfs/bind"
  udevadm settle
  say "bound again as $(cameraNode)"
  local unplugged
  unplugged=$(lastSavedFrame)
  waitFor 90 "a frame is saved again after the camera came back" savedAfter "$unplugged"
  waitFor 60 "the preview shows the camera again" previewIsLive
  local resumed=$(($(lastSavedFrame)))
  grep -q "Frames [0-9]* to [0-9]* were not saved: " "$e2eRoot/quintarn.log" ||
    grep -q "Frame [0-9]* was not saved: " "$e2eRoot/quintarn.log" ||
    fail "the frames lost while the camera was away are not named"
  say "named: $(grep -h 'not saved' "$e2eRoot/quintarn.log" | tail -n 1)"
  isVividBars "$(frame "$resumed")" || fail "frame $resumed after the return is not vivid's picture"
  # The failure box of the first lost frame is still open (boxes never stack): closed, then Stop.
  if anyMessageBoxOpen; then closeMessageBox; fi
  hoverAndClick 110 200 "Stop"
  waitFor 20 "the companion is started after Stop" test -s "$folder/reelkiln-started"
  rm -f "$folder/reelkiln-started" "$folder"/Images/*.BMP
}
# F2, from what unplugReplug saw.
removedNodeLetGo() {
  [ -f "$e2eRoot/removed-node-descriptors" ] || fail "the unplug scenario did not run"
  local removed
  removed=$(cat "$e2eRoot/removed-node-descriptors")
  [ -z "${removed// /}" ] || fail "5 s after the unplug the program still holds the removed node: $removed"
  [ "$(cameraNode)" = /dev/video0 ] || fail "the camera came back as $(cameraNode), not /dev/video0"
}
# F1, from what unplugReplug saw.
descriptorsAcrossReconnect() {
  [ -f "$e2eRoot/camera-descriptors-before-unplug" ] || fail "the unplug scenario did not run"
  local before
  before=$(cat "$e2eRoot/camera-descriptors-before-unplug")
  [ "$(cameraDescriptors)" = "$before" ] ||
    fail "descriptors on the camera's node: $before before the unplug, $(cameraDescriptors) after the return"
}

# === The program with vivid busy at the start =====================================================

# F5: another program streams the camera when this one starts; once it lets go, the camera is
# connected by itself (as a returning camera is) and a run saves frames without a word about
# choosing the camera again.
busyAtStart() {
  waitFor 20 "the other program is streaming" test -s "$e2eRoot/other-program.log"
  kill -TERM "$otherPid"
  wait "$otherPid" 2>/dev/null
  say "the other program let go of the camera"
  waitFor 60 "vivid's picture appears once the camera is free" previewIsLive
  hoverAndClick 40 200 "Start"
  waitFor 20 "TimeLapse_001.BMP is saved" isBmp24 "$(frame 1)"
  noMessageBoxOpen || fail "Start showed a message: $(messageBoxText)"
  hoverAndClick 110 200 "Stop"
  waitFor 20 "the companion is started after Stop" test -s "$folder/reelkiln-started"
}

say "vivid on $(cameraNode); $(v4l2-ctl -d "$(cameraNode)" --list-formats | grep -c "\[")" pixel formats
phaseA="listed_and_previewed start_saves_frames camera_settings video_format rate_wording \
descriptors_format_switches descriptors_restarts io_error_wording streamon_wording stalled_preview \
unplug_replug removed_node_let_go descriptors_reconnect disconnected_preview"
needPhase() { local name; for name in $1; do wanted "$name" && return 0; done; return 1; }

if needPhase "$phaseA"; then
  startProgram "vivid free"
  check listed_and_previewed 150 listedAndPreviewed
  check start_saves_frames 90 startSavesFrames
  check camera_settings 120 cameraSettings
  check video_format 240 videoFormat
  check rate_wording 150 rateWording
  check descriptors_format_switches 600 descriptorsAcrossSwitches
  check descriptors_restarts 400 descriptorsAcrossRestarts
  check io_error_wording 200 ioErrorWording
  check streamon_wording 150 streamonWording
  check stalled_preview 150 stalledPreview
  check unplug_replug 240 unplugReplug
  check removed_node_let_go 10 removedNodeLetGo
  check descriptors_reconnect 10 descriptorsAcrossReconnect
  # Last: a program that keeps a descriptor open leaves vivid disconnected for good.
  check disconnected_preview 150 disconnectedPreview
  stopProgram free
fi

if wanted busy_at_start; then
  e2eMakeProgramFolder "$program" "vivid busy"
  # The other program: v4l2-ctl streaming the camera, one line of progress a frame.
  v4l2-ctl -d "$(cameraNode)" --stream-mmap --stream-count=100000 >"$e2eRoot/other-program.log" 2>&1 &
  otherPid=$!
  waitFor 20 "the other program streams" test -s "$e2eRoot/other-program.log"
  e2eStartProgram "$e2eRoot"
  e2eWaitForWindow
  # The start-up has tried the busy camera once the window shows its first paint.
  sleep 10
  check busy_at_start 150 busyAtStart
  kill "$otherPid" 2>/dev/null
  stopProgram busy
fi

echo "$passed passed, $failed failed" >"$results/summary"
say "$passed passed, $failed failed"
