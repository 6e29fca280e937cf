#!/usr/bin/env bash
# Reelkiln's speed, measured side by side in one run on the same 250 frames of 1280 x 720 made
# with ffmpeg's test source:
#   reelkiln  Reelkiln --no-window (read, convert, encode, MP4 with faststart)
#   ffmpeg    ffmpeg -framerate 25 -i TimeLapse_%03d.BMP -c:v libx264 -pix_fmt yuv420p, same preset and CRF
#   floor     libx264 alone on the same frames already converted in memory (reelkiln_floor_bench)
# Each is run ROUNDS times, in turn; the medians are compared.
# Goals: reelkiln <= 0.95 x ffmpeg, reelkiln <= 1.1 x floor.
#
#   bash bench/reelkiln_bench.sh [BUILD_DIR] [ROUNDS] [PRESET] [CRF]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${QUINTARN_BUILD_DIR:-$root/build}}
rounds=${2:-5}
preset=${3:-medium}
crf=${4:-23}
reelkiln=$build/bin/Reelkiln
floor=$build/bench/reelkiln_floor_bench
for program in "$reelkiln" "$floor"; do
  [ -x "$program" ] || { echo "missing $program: build the targets Reelkiln and reelkiln_floor_bench" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/reelkiln-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
frames=$work/Images
mkdir "$frames"
ffmpeg -hide_banner -loglevel error -f lavfi -i testsrc2=size=1280x720:rate=25 -frames:v 250 \
  "$frames/TimeLapse_%03d.BMP"
cat "$frames"/*.BMP > /dev/null  # all three read from the page cache

now() { echo "$EPOCHREALTIME"; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", b - a }'; }

run_reelkiln() {
  rm -f "$work/reelkiln.mp4"
  local start; start=$(now)
  "$reelkiln" --no-window --input "$frames" --output "$work/reelkiln.mp4" --preset "$preset" --quality "$crf" \
    > /dev/null 2> "$work/reelkiln.log"
  elapsed "$start" "$(now)"
}
run_ffmpeg() {
  local start; start=$(now)
  ffmpeg -hide_banner -loglevel error -y -framerate 25 -i "$frames/TimeLapse_%03d.BMP" -c:v libx264 \
    -preset "$preset" -crf "$crf" -pix_fmt yuv420p "$work/ffmpeg.mp4"
  elapsed "$start" "$(now)"
}
run_floor() {
  "$floor" --input "$frames" --preset "$preset" --quality "$crf" | sed -n 's/^floor_seconds=\([0-9.]*\).*/\1/p'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

declare -a reelkiln_times ffmpeg_times floor_times
echo "Reelkiln benchmark: 250 frames 1280x720, preset $preset, CRF $crf, $rounds rounds, $(nproc) cores"
for ((round = 1; round <= rounds; round++)); do
  # Rotate the order, so that no contender always runs first or last.
  case $((round % 3)) in
    1) order="reelkiln ffmpeg floor" ;;
    2) order="ffmpeg floor reelkiln" ;;
    0) order="floor reelkiln ffmpeg" ;;
  esac
  for who in $order; do
    t=$("run_$who")
    eval "${who}_times+=(\"$t\")"
  done
  printf 'round %d: reelkiln %.3f s  ffmpeg %.3f s  floor %.3f s\n' "$round" \
    "${reelkiln_times[-1]}" "${ffmpeg_times[-1]}" "${floor_times[-1]}"
done

for video in reelkiln ffmpeg; do
  count=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 \
    "$work/$video.mp4")
  [ "$count" = 250 ] || { echo "$video wrote $count frames, not 250" >&2; exit 1; }
done

r=$(printf '%s\n' "${reelkiln_times[@]}" | median)
f=$(printf '%s\n' "${ffmpeg_times[@]}" | median)
b=$(printf '%s\n' "${floor_times[@]}" | median)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", a / b }'; }
vs_ffmpeg=$(ratio "$r" "$f")
vs_floor=$(ratio "$r" "$b")
verdict() { awk -v v="$1" -v goal="$2" 'BEGIN { print (v <= goal ? "met" : "MISSED") }'; }
printf 'median: reelkiln %.3f s, ffmpeg %.3f s, floor %.3f s\n' "$r" "$f" "$b"
printf 'reelkiln / ffmpeg = %.3f (goal <= 0.95: %s)\n' "$vs_ffmpeg" "$(verdict "$vs_ffmpeg" 0.95)"
printf 'reelkiln / floor  = %.3f (goal <= 1.10: %s)\n' "$vs_floor" "$(verdict "$vs_floor" 1.10)"
