#!/usr/bin/env bash
# Runs Reelkiln.exe under Wine as scripts and the time-lapse program start it, and reads the videos
# it makes with the build machine's ffprobe (Windows has none). One case per call:
#   reelkiln-exe-test.sh <case> <Reelkiln.exe> <ffprobe>
# Cases: video, outcomes, program-folder, window, window-interrupted, deflicker, unicode-names,
# interrupted, help. The window cases need a display (scripts/test-windows.sh gives an Xvfb) and xdotool.
# Exits non-zero, saying why, when Reelkiln does not do what a user would expect.
set -euo pipefail
case_name=$1
reelkiln=$2
ffprobe=$3
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/wine-environment.sh
source "$root/scripts/wine-environment.sh"

work=$(mktemp -d)     # the files Reelkiln sees
capture=$(mktemp -d)  # what it prints, apart from them
pid=""                # a Reelkiln.exe started in the background
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; rm -rf "$work" "$capture"' EXIT
images=$work/Images
mkdir -p "$images"
failures=0

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}
give_up() {
  echo "FAILED: $*" >&2
  exit 1
}
expect_equal() {  # <what> <expected> <actual>
  [ "$2" = "$3" ] || fail "$1: expected \"$2\", got \"$3\""
}
expect_contains() {  # <what> <text> <part>
  [[ $2 == *"$3"* ]] || fail "$1 does not contain \"$3\": $2"
}
# The Windows name of a path here: Wine's drive Z: is the root folder.
windows_path() {
  local path=${1//\//\\}
  echo "Z:$path"
}
# A frame TimeLapse_NNN.BMP, 24-bit, written at <seconds since the epoch>.
write_frame() {  # <folder> <number> <seconds> [size] [grey level]
  local path
  path=$1/$(printf 'TimeLapse_%03d.BMP' "$2")
  convert -size "${4:-24x16}" "xc:gray(${5:-$(($2 * 5))})" -type TrueColor "BMP3:$path"
  touch -d "@$3" "$path"
}
# A run of <count> frames 1 s apart, an hour ago, and three frames of an earlier, longer run after it.
write_run() {  # <folder> <count>
  local now number
  now=$(date +%s)
  for number in $(seq 1 "$2"); do
    write_frame "$1" "$number" $((now - 3600 + number))
  done
  for number in $(seq $(($2 + 1)) $(($2 + 3))); do
    write_frame "$1" "$number" $((now - 5 * 3600))
  done
}
# Runs Reelkiln.exe; sets status, out (standard output without Windows' carriage returns) and err.
run_reelkiln() {  # <exe> <arguments...>
  local exe=$1
  shift
  status=0
  wine "$exe" "$@" >"$capture/out" 2>"$capture/err" </dev/null || status=$?
  out=$(tr -d '\r' <"$capture/out")
  err=$(tr -d '\r' <"$capture/err")
}
# What ffprobe reads in a video: codec, pixel format, size and frame count, one a line.
probe() {
  "$ffprobe" -v error -select_streams v:0 -count_packets \
    -show_entries stream=codec_name,pix_fmt,width,height,nb_read_packets -of default=noprint_wrappers=1 "$1"
}
# The MP4's top-level boxes in file order, e.g. "ftyp moov free mdat".
top_level_boxes() {
  "$ffprobe" -v trace "$1" 2>&1 | sed -n "s/.*type:'\([a-z0-9 ]*\)' parent:'root'.*/\1/p" | tr '\n' ' ' |
    sed 's/ $//'
}
names_in() {
  ls -A "$1" | tr '\n' ' '
}
# <count> frames of noise 320 x 240, 1 s apart an hour ago: slow enough to encode to stop it midway.
write_noise_run() {  # <folder> <count>
  local now number path
  now=$(date +%s)
  for number in $(seq 1 "$2"); do
    path=$1/$(printf 'TimeLapse_%03d.BMP' "$number")
    convert -size 320x240 -seed "$number" xc:gray +noise Random -type TrueColor "BMP3:$path"
    touch -d "@$((now - 3600 + number))" "$path"
  done
}
# Starts Reelkiln.exe with its window, in the background: pid, output in $capture.
start_windowed() {  # <exe> <arguments...>
  command -v xdotool >/dev/null || { echo "xdotool is missing" >&2; exit 1; }
  [ -n "${DISPLAY:-}" ] || { echo "no display: run through scripts/test-windows.sh" >&2; exit 1; }
  wine "$@" >"$capture/out" 2>"$capture/err" </dev/null &
  pid=$!
}
# Waits up to 120 s for a shown window of the started Reelkiln.exe (other tests' windows may share
# the display) whose title matches; sets window to its X id.
wait_for_window() {  # <title pattern>
  for _ in $(seq 1 1200); do
    window=$(xdotool search --all --onlyvisible --pid "$pid" --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
# Closes a window as its system menu's Close does: the keyboard's focus on it, then Alt+F4.
close_window_with_keys() {  # <X window id>
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  xdotool key alt+F4
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  give_up "closing the window did not end Reelkiln"
}

# Ctrl+C (Wine turns SIGINT into the console's Ctrl+C) to the started Reelkiln.exe while its
# unfinished video is in Videos/: it ends with the exit code of a cancelled video and leaves nothing.
interrupt_while_encoding() {
  [ -n "$(ls -A "$work/Videos")" ] || fail "no unfinished file while encoding"
  kill -INT "$pid"
  status=0
  wait "$pid" || status=$?
  pid=""
  expect_equal "exit code" 130 "$status"
  expect_equal "files left" "" "$(names_in "$work/Videos")"
}

case $case_name in
video)
  write_run "$images" 10
  video=$work/out.mp4
  run_reelkiln "$reelkiln" --no-window --input "$(windows_path "$images")" --output "$(windows_path "$video")" \
    --fps 10 --preset veryfast
  expect_equal "exit code" 0 "$status"
  expect_equal "standard output" "$(windows_path "$video")" "$out"
  expect_contains "standard error" "$err" "Using 10 frames, TimeLapse_001.BMP to TimeLapse_010.BMP"
  expect_contains "standard error" "$err" "Left out TimeLapse_011.BMP to TimeLapse_013.BMP (3 frames): older than"
  expect_contains "standard error" "$err" "Encoding frame 10 of 10 (100%)"
  expect_contains "standard error" "$err" "video saved: $(windows_path "$video")"
  expect_equal "the video" "$(printf '%s\n' codec_name=h264 width=24 height=16 pix_fmt=yuv420p nb_read_packets=10)" \
    "$(probe "$video")"
  # The index (moov) in front of the pictures (mdat): a player starts before the whole file is read.
  boxes=$(top_level_boxes "$video")
  [[ $boxes == "ftyp moov"*mdat* ]] || fail "moov is not before mdat: $boxes"
  ;;
outcomes)
  # Each failure: its exit code and message, nothing on standard output, nothing left behind.
  write_run "$images" 4
  mkdir "$work/empty"
  echo "the user's file" >"$work/taken.mp4"
  images_w=$(windows_path "$images")
  while IFS='|' read -r name code message arguments; do
    eval "set -- $arguments"
    before=$(names_in "$work")
    run_reelkiln "$reelkiln" "$@"
    expect_equal "$name: exit code" "$code" "$status"
    expect_contains "$name: standard error" "$err" "$message"
    expect_equal "$name: standard output" "" "$out"
    expect_equal "$name: files" "$before" "$(names_in "$work")"
  done <<EOF
no frames|3|Reelkiln: no frames found in $(windows_path "$work/empty")|--no-window --input '$(windows_path "$work/empty")' --output '$(windows_path "$work/v.mp4")'
output folder missing|1|Reelkiln: cannot write $(windows_path "$work/gone/v.mp4"): |--no-window --input '$images_w' --output '$(windows_path "$work/gone/v.mp4")'
output taken|1|Reelkiln never replaces one|--no-window --input '$images_w' --output '$(windows_path "$work/taken.mp4")'
bad fps|2|Reelkiln: --fps needs a whole number from 1 to 120, not "0"|--no-window --fps 0
bad quality|2|Reelkiln: --quality needs a whole number|--no-window --quality high
unknown option|2|unknown option "--overwrite"|--overwrite
EOF
  expect_equal "the user's file" "the user's file" "$(cat "$work/taken.mp4")"
  ;;
program-folder)
  # No folders given: Images/ and Videos/ beside the program.
  cp "$reelkiln" "$work/Reelkiln.exe"
  write_run "$images" 8
  run_reelkiln "$work/Reelkiln.exe" --no-window
  expect_equal "exit code" 0 "$status"
  first=$out
  [[ $first == "$(windows_path "$work/Videos")\\TimeLapse_"*.mp4 ]] || fail "the video is not in Videos: $first"
  expect_equal "videos" 1 "$(ls -A "$work/Videos" | wc -l)"
  # Started again on the same frames: the video is there already.
  run_reelkiln "$work/Reelkiln.exe" --no-window
  expect_equal "exit code again" 0 "$status"
  expect_equal "standard output again" "$first" "$out"
  expect_contains "standard error again" "$err" "the video of these frames was made before: $first"
  expect_equal "videos after the second start" 1 "$(ls -A "$work/Videos" | wc -l)"
  video=$work/Videos/$(ls -A "$work/Videos")
  expect_contains "the video" "$(probe "$video")" "nb_read_packets=8"
  ;;
window)
  # As the time-lapse program starts it, with no arguments: the window shows the progress, then
  # the saved video; closed as its close button does (Alt+F4), it ends with status 0 and the video
  # stays. The path goes to no console: the window shows it.
  cp "$reelkiln" "$work/Reelkiln.exe"
  write_run "$images" 8
  start_windowed "$work/Reelkiln.exe"
  wait_for_window "^Reelkiln: the latest run's video$" ||
    give_up "the window does not say the video is saved"
  videos=("$work"/Videos/TimeLapse_*.mp4)
  expect_contains "the video" "$(probe "${videos[0]}")" "nb_read_packets=8"
  close_window_with_keys "$window"
  status=0
  wait "$pid" || status=$?
  pid=""
  expect_equal "exit code" 0 "$status"
  expect_equal "standard output" "" "$(tr -d '\r' <"$capture/out")"
  expect_equal "videos" 1 "$(ls -A "$work/Videos" | wc -l)"
  ;;
window-interrupted)
  # Ctrl+C while the window encodes: the window closes, exit 130, nothing saved.
  write_noise_run "$images" 60
  mkdir "$work/Videos"
  start_windowed "$reelkiln" --input "$(windows_path "$images")" --output "$(windows_path "$work/Videos/v.mp4")" \
    --preset veryslow
  wait_for_window "^Reelkiln: making the latest run's video$" || give_up "no window while encoding"
  for _ in $(seq 1 600); do
    [ -n "$(ls -A "$work/Videos")" ] && break
    sleep 0.1
  done
  interrupt_while_encoding
  ;;
deflicker)
  write_run "$images" 12
  video=$work/smooth.mp4
  run_reelkiln "$reelkiln" --no-window --input "$(windows_path "$images")" --output "$(windows_path "$video")" \
    --preset ultrafast --deflicker=3
  expect_equal "exit code" 0 "$status"
  expect_contains "standard error" "$err" "Smoothing flicker: each frame's brightness is evened out over 3 frames"
  expect_contains "the video" "$(probe "$video")" "nb_read_packets=12"
  ;;
unicode-names)
  # Names beyond the ANSI code page reach the files whole, and come back whole in the messages.
  folder="$work/Zeitraffer été ✓"
  mkdir -p "$folder"
  write_run "$folder" 3
  video="$work/vidéo ✓.mp4"
  run_reelkiln "$reelkiln" --no-window --input "$(windows_path "$folder")" --output "$(windows_path "$video")" \
    --preset ultrafast
  expect_equal "exit code" 0 "$status"
  expect_equal "standard output" "$(windows_path "$video")" "$out"
  expect_contains "standard error" "$err" "from $(windows_path "$folder")."
  expect_contains "the video" "$(probe "$video")" "nb_read_packets=3"
  ;;
interrupted)
  # Ctrl+C (Wine turns SIGINT into the console's Ctrl+C) while encoding: exit 130, nothing saved.
  write_noise_run "$images" 60
  mkdir "$work/Videos"
  wine "$reelkiln" --no-window --input "$(windows_path "$images")" --output "$(windows_path "$work/Videos/v.mp4")" \
    --preset veryslow >"$capture/out" 2>"$capture/err" </dev/null &
  pid=$!
  for _ in $(seq 1 600); do
    grep -q "Encoding frame" "$capture/err" && break
    sleep 0.1
  done
  interrupt_while_encoding
  expect_contains "standard error" "$(tr -d '\r' <"$capture/err")" "cancelled: no video was saved"
  ;;
help)
  run_reelkiln "$reelkiln" --help
  expect_equal "exit code" 0 "$status"
  [[ $out == "Usage: Reelkiln"* ]] || fail "standard output: $out"
  expect_contains "standard output" "$out" "shows its progress in a window"
  expect_equal "standard error" "" "$err"
  ;;
*)
  echo "unknown case $case_name" >&2
  exit 2
  ;;
esac

if ((failures > 0)); then
  echo "$case_name: $failures failed" >&2
  exit 1
fi
echo "$case_name: passed"
