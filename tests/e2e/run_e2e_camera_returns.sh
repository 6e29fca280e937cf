#!/usr/bin/env bash
# End-to-end run of the real program with a USB camera that drops off the bus and comes back, on a
# virtual X display, driven like a user with xdotool. The camera is a fake one of the test-only
# quintarnfakecam GStreamer plugin, seen through the same device monitor and pipeline as a real one:
#
#   1. the program starts with the camera plugged and connects it; Start saves frames 1, 2, 3
#   2. right after frame 3 the camera is unplugged; 12 s later it is plugged back (a new device
#      node, the same camera)
#   3. the frames due meanwhile are lost, and named on the program's log ("Frames 4 to N were not
#      saved: ..."); the next frames are saved again, real pictures, with no click
#   4. the failure box is closed, Stop ends the run normally and starts the companion; the run's
#      record beside the frames names frames 1 to 3 saved, the lost ones lost for the camera, the
#      later ones saved, and the end by Stop, and the real Reelkiln (beside quintarn in the build)
#      names the lost frames with that reason
#   5. with the camera unplugged again, Start then Stop: the record says that run saved no frame,
#      and Reelkiln makes no video of the earlier run's frames still in Images/ (exit 3)
#
# Usage: run_e2e_camera_returns.sh <quintarn> <quintarn_e2e_close> <folder of the plugin>.
set -euo pipefail

usage="usage: run_e2e_camera_returns.sh <quintarn> <quintarn_e2e_close> <plugin folder>"
program=$(readlink -f "${1:?$usage}")
close_window=$(readlink -f "${2:?$usage}")
plugin_folder=$(readlink -f "${3:?$usage}")

# shellcheck source-path=SCRIPTDIR source=e2e_common.sh
source "$(cd "$(dirname "$0")" && pwd)/e2e_common.sh"
e2eRunUnderXvfb "$0" "$program" "$close_window" "$plugin_folder"

e2eMakeProgramFolder "$program" "program"
cameras="$e2eRoot/cameras"
fakecam_set "$cameras" cam1 plugged "USB Camera"
export GST_PLUGIN_PATH="$plugin_folder${GST_PLUGIN_PATH:+:$GST_PLUGIN_PATH}"
export QUINTARN_FAKECAM_CONTROL="$cameras"
export GST_REGISTRY="$e2eRoot/registry.bin"
# Plugins are read in the program itself: one built with the sanitizers cannot load into GStreamer's
# uninstrumented scanner helper.
export GST_REGISTRY_FORK=no
e2eStartProgram "$PWD"
e2eWaitForWindow
# The fake camera's picture is a ball moving on black: the preview shows it when the field changes.
previewMoves() {
  local before
  before=$(grabRgb 149 110 640 480 | md5sum)
  sleep 0.3
  [ "$(grabRgb 149 110 640 480 | md5sum)" != "$before" ]
}
waitFor 30 "the camera's moving picture appears in the preview" previewMoves

frame() { printf '%s/Images/TimeLapse_%03d.BMP' "$folder" "$1"; }
# A saved picture, not a dark or empty one: the fake camera shows a white ball on black.
isRealPicture() { isBmp24 "$1" && [ "$(convert "$1" -format '%[fx:maxima]' info:)" != 0 ]; }

hoverAndClick 40 200 "Start"
waitFor 20 "frames 1 to 3 are saved" test -s "$(frame 3)"
fakecam_set "$cameras" cam1 unplugged "USB Camera"
unpluggedAt=$(date +%s.%N)
echo "e2e: camera unplugged after frame 3"
for number in 1 2 3; do
  waitFor 5 "frame $number is a real picture" isRealPicture "$(frame "$number")"
done

# The camera stays away for 12 s: the frames due meanwhile are lost.
sleep 12
fakecam_set "$cameras" cam1 plugged "USB Camera"
echo "e2e: camera plugged back after $(awk -v a="$unpluggedAt" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }') s"

firstSavedAfterGap() {
  local number
  for number in $(seq 4 20); do
    if [ -s "$(frame "$number")" ]; then
      echo "$number"
      return 0
    fi
  done
  return 1
}
waitFor 30 "a frame is saved again after the camera came back" firstSavedAfterGap
resumed=$(firstSavedAfterGap)
lastLost=$((resumed - 1))
[ "$lastLost" -ge 5 ] || fail "only frame(s) 4 to $lastLost were lost while the camera was away for 12 s"
waitFor 5 "frame $resumed is a real picture" isRealPicture "$(frame "$resumed")"
waitFor 15 "frame $((resumed + 1)) follows" isRealPicture "$(frame $((resumed + 1)))"
waitFor 10 "the preview shows the camera again" previewMoves
for number in $(seq 4 "$lastLost"); do
  [ ! -e "$(frame "$number")" ] || fail "frame $number was saved while the camera was gone"
done
grep -q "Frames 4 to $lastLost were not saved: " "$e2eRoot/quintarn.log" ||
  fail "the lost frames 4 to $lastLost are not named; the log holds: $(grep -i 'not saved' "$e2eRoot/quintarn.log")"
echo "e2e: frames 4 to $lastLost lost and named, frame $resumed saved again"

# The failure box of frame 4 is still open (boxes never stack): the user closes it, then stops.
# Without a window manager nobody gives the box the keyboard: the test does.
waitFor 10 "one failure box is open" oneMessageBoxOpen
giveFocus "$(messageBoxes)" "the failure box"
xdotool key Return
waitFor 10 "the failure box closes" noMessageBoxOpen
hoverAndClick 110 200 "Stop"
waitFor 10 "the companion is started after Stop" test -s "$folder/reelkiln-started"
kill -0 "$pid" 2>/dev/null || fail "quintarn is no longer running"

# The run's record, and what the real companion makes of it.
record="$folder/Images/TimeLapse_Run.txt"
reelkiln="$(dirname "$program")/Reelkiln"
[ "$(head -n 1 "$record")" = "Quintarn run record 1" ] || fail "no run record: $(head -c 300 "$record")"
for number in 1 2 3 "$resumed"; do
  grep -q "^saved $number " "$record" || fail "the record does not hold frame $number as saved: $(cat "$record")"
done
for number in $(seq 4 "$lastLost"); do
  grep -q "^lost $number .* camera " "$record" || fail "the record does not hold frame $number as lost: $(cat "$record")"
done
tail -n 1 "$record" | grep -q "^ended .* stop$" || fail "the record does not end by Stop: $(tail -n 1 "$record")"
echo "e2e: the run record names frames 1 to 3 saved, 4 to $lastLost lost for the camera, the end by Stop"
"$reelkiln" --no-window --input "$folder/Images" --output "$e2eRoot/run.mp4" >/dev/null 2>"$e2eRoot/reelkiln.log" ||
  fail "Reelkiln made no video of the run: $(cat "$e2eRoot/reelkiln.log")"
grep -q "Missing TimeLapse_004.BMP.*: not saved: no picture from the camera (" "$e2eRoot/reelkiln.log" ||
  fail "Reelkiln does not name why frame 4 is missing: $(cat "$e2eRoot/reelkiln.log")"
echo "e2e: Reelkiln names the lost frames: no picture from the camera"

# A run with the camera gone saves nothing: no video of the frames above.
fakecam_set "$cameras" cam1 unplugged "USB Camera"
previewStill() { ! previewMoves; }
waitFor 20 "the preview stops: the camera is gone" previewStill
hoverAndClick 40 200 "Start"
waitFor 10 "frame 1 of the new run is recorded as lost" grep -q "^lost 1 " "$record"
waitFor 10 "the failure box of frame 1 opens" oneMessageBoxOpen
giveFocus "$(messageBoxes)" "the failure box"
xdotool key Return
waitFor 10 "the failure box closes" noMessageBoxOpen
hoverAndClick 110 200 "Stop"
waitFor 10 "the record ends by Stop" grep -q "^ended .* stop$" "$record"
grep -q "^saved " "$record" && fail "the run with the camera gone saved a frame: $(cat "$record")"
status=0
"$reelkiln" --no-window --input "$folder/Images" --output "$e2eRoot/nothing.mp4" >/dev/null 2>"$e2eRoot/reelkiln.log" ||
  status=$?
[ "$status" = 3 ] || fail "Reelkiln ended with $status, not 3 (no frames): $(cat "$e2eRoot/reelkiln.log")"
grep -q "no video made: the latest run, started .*, saved no frame" "$e2eRoot/reelkiln.log" ||
  fail "Reelkiln does not say the latest run saved no frame: $(cat "$e2eRoot/reelkiln.log")"
[ ! -e "$e2eRoot/nothing.mp4" ] || fail "Reelkiln made a video of an earlier run"
echo "e2e: Start and Stop with the camera gone: Reelkiln says the run saved no frame, makes no video"
e2eCloseWindow "$close_window"
echo "e2e: passed"
