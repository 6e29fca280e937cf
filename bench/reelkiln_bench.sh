#!/usr/bin/env bash
# Reelkiln's speed, measured side by side in one run on the same 250 frames of 1280 x 720 made
# with ffmpeg's test source:
#   reelkiln  Reelkiln --no-window (read, convert, encode, MP4 with faststart)
#   ffmpeg    ffmpeg -framerate 25 -i TimeLapse_%03d.BMP -c:v libx264 -pix_fmt yuv420p, same preset and CRF
#   floor     libx264 alone on the same frames already converted in memory (reelkiln_floor_bench)
# Each is run ROUNDS times, in turn; the medians, and the fastest rounds, are compared.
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

# Runs a command and prints "wall cpu" in seconds (cpu: user + system, of it and its children).
measure() {
  local TIMEFORMAT='%R %U %S' times
  times=$({ time "$@" > /dev/null 2> "$work/last.log"; } 2>&1) || { cat "$work/last.log" >&2; exit 1; }
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<< "$times"
}

run_reelkiln() {
  rm -f "$work/reelkiln.mp4"
  measure "$reelkiln" --no-window --input "$frames" --output "$work/reelkiln.mp4" --preset "$preset" --quality "$crf"
}
run_ffmpeg() {
  measure ffmpeg -hide_banner -loglevel error -y -framerate 25 -i "$frames/TimeLapse_%03d.BMP" -c:v libx264 \
    -preset "$preset" -crf "$crf" -pix_fmt yuv420p "$work/ffmpeg.mp4"
}
# The floor's own clock covers the encoding only; its CPU time is not comparable and not shown.
run_floor() {
  "$floor" --input "$frames" --preset "$preset" --quality "$crf" | sed -n 's/^floor_seconds=\([0-9.]*\).*/\1 -/p'
}

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# Other work on the machine only ever adds time, so the fastest round is the least disturbed one.
fastest() { sort -g | head -n 1; }

declare -a reelkiln_times ffmpeg_times floor_times reelkiln_cpu ffmpeg_cpu floor_cpu
echo "Reelkiln benchmark: 250 frames 1280x720, preset $preset, CRF $crf, $rounds rounds, $(nproc) cores"
for ((round = 1; round <= rounds; round++)); do
  # Rotate the order, so that no contender always runs first or last.
  case $((round % 3)) in
    1) order="reelkiln ffmpeg floor" ;;
    2) order="ffmpeg floor reelkiln" ;;
    0) order="floor reelkiln ffmpeg" ;;
  esac
  for who in $order; do
    read -r wall cpu < <("run_$who")
    [ -n "${wall:-}" ] || { echo "$who failed" >&2; exit 1; }
    eval "${who}_times+=(\"$wall\")"
    eval "${who}_cpu+=(\"$cpu\")"
  done
  printf 'round %d: reelkiln %.3f s (cpu %s s)  ffmpeg %.3f s (cpu %s s)  floor %.3f s\n' "$round" \
    "${reelkiln_times[-1]}" "${reelkiln_cpu[-1]}" "${ffmpeg_times[-1]}" "${ffmpeg_cpu[-1]}" "${floor_times[-1]}"
done

for video in reelkiln ffmpeg; do
  count=$(ffprobe -v error -count_packets -select_streams v:0 -show_entries stream=nb_read_packets -of csv=p=0 \
    "$work/$video.mp4")
  [ "$count" = 250 ] || { echo "$video wrote $count frames, not 250" >&2; exit 1; }
done

r=$(printf '%s\n' "${reelkiln_times[@]}" | median)
f=$(printf '%s\n' "${ffmpeg_times[@]}" | median)
b=$(printf '%s\n' "${floor_times[@]}" | median)
rmin=$(printf '%s\n' "${reelkiln_times[@]}" | fastest)
fmin=$(printf '%s\n' "${ffmpeg_times[@]}" | fastest)
bmin=$(printf '%s\n' "${floor_times[@]}" | fastest)
rc=$(printf '%s\n' "${reelkiln_cpu[@]}" | median)
fc=$(printf '%s\n' "${ffmpeg_cpu[@]}" | median)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f\n", a / b }'; }
verdict() { awk -v v="$1" -v goal="$2" 'BEGIN { print (v <= goal ? "met" : "MISSED") }'; }
echo "load average after the run: $(cut -d' ' -f1-3 /proc/loadavg) (other work on the machine skews wall times)"
printf 'median wall:  reelkiln %.3f s, ffmpeg %.3f s, floor %.3f s\n' "$r" "$f" "$b"
printf 'fastest wall: reelkiln %.3f s, ffmpeg %.3f s, floor %.3f s\n' "$rmin" "$fmin" "$bmin"
printf 'median cpu:   reelkiln %.3f s, ffmpeg %.3f s\n' "$rc" "$fc"
for kind in median fastest; do
  if [ "$kind" = median ]; then a=$r; c=$f; d=$b; else a=$rmin; c=$fmin; d=$bmin; fi
  vs_ffmpeg=$(ratio "$a" "$c")
  vs_floor=$(ratio "$a" "$d")
  printf '%-7s reelkiln / ffmpeg = %.3f (goal <= 0.95: %s), reelkiln / floor = %.3f (goal <= 1.10: %s)\n' \
    "$kind" "$vs_ffmpeg" "$(verdict "$vs_ffmpeg" 0.95)" "$vs_floor" "$(verdict "$vs_floor" 1.10)"
done
