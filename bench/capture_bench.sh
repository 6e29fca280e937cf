#!/usr/bin/env bash
# The capture control's speed, each measured side by side with its baseline in one run:
#   capture_save_bench  SaveFrameDIB of 640 x 480 and 1920 x 1080 frames, from the call to the
#                       renamed file, against one plain write() of as many bytes in the same folder,
#                       that write renamed, and that write flushed to the disk, renamed and its
#                       folder flushed, as a save does (goal: at most 1.5 times the flushed one)
#   capture_avi_bench   a capture of the test pattern at 640 x 480, 30 fps to Motion-JPEG AVI:
#                       frames written against offered (goal: none dropped), processor time a frame
#                       against the same pipeline in gst-launch-1.0 (goal: at most 1.2 times)
#   preview_mjpeg_bench the live preview of a 1920 x 1080 Motion-JPEG camera (the default of a
#                       1080p webcam): processor time a picture against gst-launch-1.0 decoding
#                       and converting the same pictures
#
#   bash bench/capture_bench.sh [BUILD_DIR] [SAVE_ROUNDS] [CAPTURE_SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${QUINTARN_BUILD_DIR:-$root/build}}
rounds=${2:-60}
seconds=${3:-30}
for program in capture_save_bench capture_avi_bench preview_mjpeg_bench; do
  [ -x "$build/bench/$program" ] || { echo "missing $build/bench/$program: build the target $program" >&2; exit 1; }
done
"$build/bench/capture_save_bench" "$rounds"
echo
"$build/bench/capture_avi_bench" "$seconds"
echo
"$build/bench/preview_mjpeg_bench" "$seconds"
