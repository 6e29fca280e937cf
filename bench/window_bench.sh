#!/usr/bin/env bash
# Benchmarks of the main window, each against a baseline measured in the same run, on a virtual X
# display (Xvfb), with the built-in test pattern as the device:
#
#  1. start-up: wall-clock time from starting the process to the first painted preview frame,
#     against a bare Qt program that shows one widget (time to its first paint). Goal: <= 1.5 x.
#  2. live preview: CPU time (user + system, all threads) of 30 s of preview at 640 x 480,
#     30 frames a second, against gst-launch-1.0 showing the same test pattern in an X window
#     (ximagesink). Goal: <= 1.3 x. Both must show every frame: the frames each painted in that
#     time are printed beside the times (gst-launch-1.0's counted in a separate run, as counting
#     them needs GStreamer's debug log).
#
# Usage: bench/window_bench.sh [build dir] [start-up runs] [preview runs]. The build dir defaults
# to build/. With several preview runs the two programs take turns and the medians are compared.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(readlink -f "${1:-$root/build}")
runs=${2:-7}
preview_runs=${3:-1}
preview_seconds=${QUINTARN_BENCH_PREVIEW_SECONDS:-30}
settle_seconds=3

# shellcheck source=../scripts/xvfb-session.sh
source "$root/scripts/xvfb-session.sh"
runInOwnXvfb QUINTARN_BENCH_INNER "$0" "$build" "$runs" "$preview_runs"

probe=$build/bench/window_startup_probe
baseline=$build/bench/window_startup_baseline
for file in "$probe" "$baseline"; do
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
# The threads' shares are written to the first argument's file, the program's output to the
# second's; with a third argument the program is left running (outside the measured time) until
# its output holds that word, at most 10 s.
previewCpu() {
  local threads_file=$1 output_file=$2 wait_for=$3
  shift 3
  "$@" >"$output_file" 2>/dev/null &
  local pid=$!
  sleep "$settle_seconds"
  kill -0 "$pid" 2>/dev/null || { echo "window_bench: $1 ended early" >&2; exit 1; }
  local before after
  before=$(cpuSeconds "$pid")
  threadCpu "$pid" >"$threads_file.before"
  sleep "$preview_seconds"
  after=$(cpuSeconds "$pid")
  threadCpu "$pid" >"$threads_file.after"
  if [ -n "$wait_for" ]; then
    for _ in $(seq 100); do
      grep -q "$wait_for" "$output_file" && break
      sleep 0.1
    done
  fi
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  awk 'NR == FNR { b[$1] = $2; next } { printf "    %-16s %.3f s\n", $1, $2 - b[$1] }' \
    "$threads_file.before" "$threads_file.after" | sort -k2 -nr >"$threads_file"
  awk -v a="$before" -v b="$after" 'BEGIN { printf "%.3f\n", b - a }'
}

echo
echo "== CPU time of ${preview_seconds} s of live preview, 640 x 480 at 30 frames a second ($preview_runs runs each)"
folder=$(mktemp -d "${TMPDIR:-/tmp}/quintarn-bench-XXXXXX")
trap 'rm -rf "$folder"' EXIT
# The same source as the built-in test pattern device: SMPTE bars moving 4 pixels a frame, YUY2.
source_caps="video/x-raw,format=YUY2,width=640,height=480,framerate=30/1"
gst_pipeline=(videotestsrc is-live=true pattern=smpte horizontal-speed=4 ! "$source_caps" ! videoconvert
  ! ximagesink sync=true)
from_ms=$((settle_seconds * 1000))
to_ms=$(((settle_seconds + preview_seconds) * 1000))
gst_times=()
quintarn_times=()
quintarn_rates=()
for run in $(seq "$preview_runs"); do
  gst_times+=("$(previewCpu "$folder/gst-threads" /dev/null "" gst-launch-1.0 -q "${gst_pipeline[@]}")")
  # The real program; it reports the pictures it painted in the measured time.
  quintarn_times+=("$(previewCpu "$folder/quintarn-threads" "$folder/quintarn-paints" painted-frames \
    "$probe" --count-paints "$from_ms" "$to_ms")")
  quintarn_rates+=("$(awk '/^painted-frames/ { printf "%.1f", $2 / $3; found = 1 } END { if (!found) print "?" }' \
    "$folder/quintarn-paints")")
done
# Frames gst-launch-1.0 rendered (its sink logs each one), over 10 s after the same settling.
{ GST_DEBUG_NO_COLOR=1 GST_DEBUG=basesink:5 timeout $((settle_seconds + 10)) gst-launch-1.0 "${gst_pipeline[@]}" \
  2>&1 >/dev/null || true; } | awk -v from="$settle_seconds" '
    /rendering object/ { split($1, t, ":"); if (t[1] * 3600 + t[2] * 60 + t[3] >= from) n++ }
    END { printf "%.1f\n", n / 10 }' >"$folder/gst-rate"

gst_median=$(printf '%s\n' "${gst_times[@]}" | median)
quintarn_median=$(printf '%s\n' "${quintarn_times[@]}" | median)
echo "gst-launch-1.0 ... ! ximagesink:  ${gst_times[*]} s  (median $gst_median s)," \
  "$(cat "$folder/gst-rate") frames a second shown"
echo "  threads of the last run:"
cat "$folder/gst-threads"
echo "Quintarn (preview on the window): ${quintarn_times[*]} s  (median $quintarn_median s)," \
  "${quintarn_rates[*]} frames a second shown"
echo "  threads of the last run:"
cat "$folder/quintarn-threads"
awk -v q="$quintarn_median" -v g="$gst_median" \
  'BEGIN { r = q / g; printf "ratio %.2f x (goal <= 1.3 x): %s\n", r, (r <= 1.3 ? "met" : "NOT met") }'
