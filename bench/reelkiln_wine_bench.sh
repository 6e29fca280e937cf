#!/usr/bin/env bash
# Reelkiln.exe (the Windows build, run under Wine) against the Linux Reelkiln, side by side in one
# run on the same 250 frames of 1280 x 720 made with ffmpeg's test source. Both make the video
# headless (--no-window), with the same preset and CRF, into a fresh file. The ratio shows what Wine
# and the cross-built FFmpeg and libx264 cost together; it is not a figure for Windows itself.
#
#   bash bench/reelkiln_wine_bench.sh [LINUX_BUILD_DIR] [WINDOWS_BUILD_DIR] [ROUNDS] [PRESET] [CRF]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux_build=${1:-$root/build}
windows_build=$(readlink -f "${2:-$root/build-windows}")
rounds=${3:-5}
preset=${4:-medium}
crf=${5:-23}
linux_reelkiln=$linux_build/bin/Reelkiln
windows_reelkiln=$windows_build/bin/Reelkiln.exe
for program in "$linux_reelkiln" "$windows_reelkiln"; do
  [ -f "$program" ] || { echo "missing $program: run scripts/build.sh and scripts/build-windows.sh" >&2; exit 1; }
done
for tool in wine wineserver ffmpeg ffprobe; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: run scripts/install-deps.sh" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/reelkiln-wine-bench-XXXXXX")
# A prefix of the benchmark's own, made before the first round so that its 7 s are not counted.
export WINEPREFIX=$work/wine-prefix
trap 'wineserver -k </dev/null >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
# No window is made: no display is needed or used.
unset DISPLAY
# shellcheck source=../scripts/wine-environment.sh
source "$root/scripts/wine-environment.sh"

frames=$work/Images
mkdir "$frames"
ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc2=size=1280x720:rate=25 -frames:v 250 \
  "$frames/TimeLapse_%03d.BMP"
cat "$frames"/*.BMP > /dev/null  # both read from the page cache
# Wine sees the frames through its Z: drive, which maps the whole file system.
windows_frames="Z:${frames//\//\\}"
windows_output="Z:${work//\//\\}\\windows.mp4"

# Runs a command and prints its wall time in seconds.
measure() {
  local TIMEFORMAT='%R' seconds
  seconds=$({ time "$@" > /dev/null 2> "$work/last.log"; } 2>&1) || { cat "$work/last.log" >&2; exit 1; }
  echo "$seconds"
}
run_linux() {
  rm -f "$work/linux.mp4"
  measure "$linux_reelkiln" --no-window --input "$frames" --output "$work/linux.mp4" --preset "$preset" --quality "$crf"
}
run_windows() {
  rm -f "$work/windows.mp4"
  measure wine "$windows_reelkiln" --no-window --input "$windows_frames" --output "$windows_output" \
    --preset "$preset" --quality "$crf"
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Other work on the machine only ever adds time, so the fastest round is the least disturbed one.
fastest() { sort -g | head -n 1; }

declare -a linux_times windows_times
echo "Reelkiln under Wine: 250 frames 1280x720, preset $preset, CRF $crf, $rounds rounds, $(nproc) cores"
for ((round = 1; round <= rounds; round++)); do
  # Alternate the order, so that neither always runs first.
  if ((round % 2)); then order="linux windows"; else order="windows linux"; fi
  for who in $order; do
    seconds=$("run_$who")
    eval "${who}_times+=(\"$seconds\")"
  done
  printf 'round %d: Linux %.3f s  Reelkiln.exe under Wine %.3f s\n' "$round" "${linux_times[-1]}" "${windows_times[-1]}"
done

for video in linux windows; do
  description=$(ffprobe -v error -count_packets -select_streams v:0 \
    -show_entries stream=codec_name,pix_fmt,nb_read_packets -of csv=p=0 "$work/$video.mp4")
  [ "$description" = "h264,yuv420p,250" ] || { echo "the $video video is $description, not h264,yuv420p,250" >&2; exit 1; }
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", a / b }'; }
l=$(printf '%s\n' "${linux_times[@]}" | median)
w=$(printf '%s\n' "${windows_times[@]}" | median)
lmin=$(printf '%s\n' "${linux_times[@]}" | fastest)
wmin=$(printf '%s\n' "${windows_times[@]}" | fastest)
echo "load average after the run: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine skews wall times)"
printf 'median wall:  Linux %.3f s, Reelkiln.exe under Wine %.3f s: ratio %s\n' "$l" "$w" "$(ratio "$w" "$l")"
printf 'fastest wall: Linux %.3f s, Reelkiln.exe under Wine %.3f s: ratio %s\n' "$lmin" "$wmin" "$(ratio "$wmin" "$lmin")"
