#!/usr/bin/env bash
# Benchmarks of the main window, each against a baseline measured in the same run, on a virtual X
# display (Xvfb), with the built-in test pattern as the device:
#
#  1. start-up: wall-clock time from starting the process to the first painted preview frame,
#     against a bare Qt program that shows one widget (time to its first paint). Goal: <= 1.5 x.
#  2. live preview: CPU time (user + system, all threads) of 30 s of preview at 640 x 480,
#     30 frames a second, against gst-launch-1.0 showing the same test pattern in an X window
#     (ximagesink). Goal: <= 1.3 x.
#
# Usage: bench/window_bench.sh [build dir] [start-up runs]. The build dir defaults to build/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(readlink -f "${1:-$root/build}")
runs=${2:-7}
preview_seconds=${QUINTARN_BENCH_PREVIEW_SECONDS:-30}
settle_seconds=3

if [ -z "${QUINTARN_BENCH_INNER:-}" ]; then
  export QUINTARN_BENCH_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$runs"
fi

probe=$build/bench/window_startup_probe
baseline=$build/bench/window_startup_baseline
program=$build/bin/quintarn
for file in "$probe" "$baseline" "$program"; do
  [ -x "$file" ] || { echo "window_bench: $file is missing; build the targets first" >&2; exit 1; }
done
export QUINTARN_TEST_PATTERN=1
unset QT_QPA_PLATFORM

median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Milliseconds from starting the program to the time it reports for its first paint.
startupMs() {
  local started reported
  started=$(date +%s%N)
  reported=$(timeout 60 "$@" 2>/dev/null | awk '/^first-paint-ns/ { print $2 }')
  [ -n "$reported" ] || { echo "window_bench: $1 reported no first paint" >&2; exit 1; }
  awk -v a="$started" -v b="$reported" 'BEGIN { printf "%.1f\n", (b - a) / 1e6 }'
}

echo "== Start-up to the first painted frame ($runs runs each, interleaved, after one warm-up each)"
startupMs "$baseline" >/dev/null
startupMs "$probe" >/dev/null
baseline_times=()
probe_times=()
for _ in $(seq "$runs"); do
  baseline_times+=("$(startupMs "$baseline")")
  probe_times+=("$(startupMs "$probe")")
done
baseline_median=$(printf '%s\n' "${baseline_times[@]}" | median)
probe_median=$(printf '%s\n' "${probe_times[@]}" | median)
echo "bare Qt window, first paint:      ${baseline_times[*]} ms  (median $baseline_median ms)"
echo "Quintarn, first preview frame:    ${probe_times[*]} ms  (median $probe_median ms)"
awk -v q="$probe_median" -v b="$baseline_median" \
  'BEGIN { r = q / b; printf "ratio %.2f x (goal <= 1.5 x): %s\n", r, (r <= 1.5 ? "met" : "NOT met") }'

# CPU seconds (user + system) that a process has used so far.
cpuSeconds() {
  local ticks
  ticks=$(sed 's/^.*) //' "/proc/$1/stat" | awk '{ print $12 + $13 }')
  awk -v t="$ticks" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.3f\n", t / hz }'
}

# CPU seconds (user + system) of each thread of a process: "name seconds" lines.
threadCpu() {
  local task
  for task in /proc/"$1"/task/*; do
    local name ticks
    name=$(tr ' ' '_' <"$task/comm")
    ticks=$(sed 's/^.*) //' "$task/stat" | awk '{ print $12 + $13 }')
    echo "$name $ticks"
  done | awk -v hz="$(getconf CLK_TCK)" '{ t[$1] += $2 } END { for (n in t) printf "%s %.3f\n", n, t[n] / hz }'
}

# CPU seconds a started process uses over preview_seconds, after settle_seconds of start-up.
# With a file name as first argument, the threads' shares are written there.
previewCpu() {
  local threads_file=$1
  shift
  "$@" >/dev/null 2>&1 &
  local pid=$!
  sleep "$settle_seconds"
  kill -0 "$pid" 2>/dev/null || { echo "window_bench: $1 ended early" >&2; exit 1; }
  local before after
  before=$(cpuSeconds "$pid")
  threadCpu "$pid" >"$threads_file.before"
  sleep "$preview_seconds"
  after=$(cpuSeconds "$pid")
  threadCpu "$pid" >"$threads_file.after"
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk 'NR == FNR { b[$1] = $2; next } { printf "    %-16s %.3f s\n", $1, $2 - b[$1] }' \
    "$threads_file.before" "$threads_file.after" | sort -k2 -nr >"$threads_file"
  awk -v a="$before" -v b="$after" 'BEGIN { printf "%.3f\n", b - a }'
}

echo
echo "== CPU time of ${preview_seconds} s of live preview, 640 x 480 at 30 frames a second"
folder=$(mktemp -d "${TMPDIR:-/tmp}/quintarn-bench-XXXXXX")
trap 'rm -rf "$folder"' EXIT
cp "$program" "$folder/quintarn"
mkdir "$folder/Images"
# The same source as the built-in test pattern device: SMPTE bars moving 4 pixels a frame, YUY2.
gst_cpu=$(previewCpu "$folder/gst-threads" gst-launch-1.0 -q videotestsrc is-live=true pattern=smpte horizontal-speed=4 \
  ! "video/x-raw,format=YUY2,width=640,height=480,framerate=30/1" ! videoconvert ! ximagesink sync=true)
quintarn_cpu=$(previewCpu "$folder/quintarn-threads" "$folder/quintarn")
echo "gst-launch-1.0 ... ! ximagesink:  $gst_cpu s"
cat "$folder/gst-threads"
echo "Quintarn (preview on the window): $quintarn_cpu s"
cat "$folder/quintarn-threads"
awk -v q="$quintarn_cpu" -v g="$gst_cpu" \
  'BEGIN { r = q / g; printf "ratio %.2f x (goal <= 1.3 x): %s\n", r, (r <= 1.3 ? "met" : "NOT met") }'
