#!/usr/bin/env bash
# quintarn.exe where Windows has no Media Foundation (the N editions without the Media Feature
# Pack), as Wine makes it: its three DLLs turned off for this one run (WINEDLLOVERRIDES=...=d). The
# program still starts, tells in a box what is missing and where to get it, and ends with status 1
# once the box is closed; a program importing them would end in the loader, unexplained. The box's
# text is read from Wine's trace of it (WINEDEBUG=+msgbox); Return closes it.
# Usage: windows-without-media-foundation-test.sh <quintarn.exe>. Needs a display (scripts/test-windows.sh
# gives an Xvfb) and xdotool.
set -euo pipefail
program=$(readlink -f "${1:?usage: windows-without-media-foundation-test.sh <quintarn.exe>}")
root=$(cd "$(dirname "$0")/../.." && pwd)
# shellcheck source=../../scripts/wine-environment.sh
source "$root/scripts/wine-environment.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/quintarn-no-mf-XXXXXX")
pid=""
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
# A program folder of its own: the program claims the one it runs from.
mkdir -p "$work/folder/Images"
cp "$program" "$work/folder/"

(cd "$work/folder" && QUINTARN_TEST_PATTERN=1 WINEDEBUG=+msgbox \
  WINEDLLOVERRIDES="$WINEDLLOVERRIDES;mfplat,mf,mfreadwrite=d" \
  exec wine quintarn.exe >"$work/out.log" 2>&1) &
pid=$!
box=""
for _ in $(seq 1 120); do
  box=$(grep -a 'MSGBOX_OnInit' "$work/out.log" | head -n 1 || true)
  [ -z "$box" ] || break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.5
done
[ -n "$box" ] || { echo "FAILED: no box came; the program said: $(grep -av fixme "$work/out.log" | tail -n 5)" >&2; exit 1; }
echo "the box: $box"
failures=0
for part in "Quintarn cannot start: " "(mfplat.dll is missing)" "the test pattern's too" "Media Feature Pack"; do
  [[ $box == *"$part"* ]] || { echo "FAILED: the box does not say \"$part\"" >&2; failures=$((failures + 1)); }
done
# Return presses the box's OK, once its window is there. Pressed again while the program lives: on a
# busy display the first key can reach the box before it holds the keyboard.
status=0
for _ in $(seq 1 60); do
  kill -0 "$pid" 2>/dev/null || break
  window=$(xdotool search --name '^Quintarn \(250 Edition\)$' 2>/dev/null | head -n 1 || true)
  if [ -n "$window" ]; then
    xdotool windowactivate --sync "$window" key Return 2>/dev/null ||
      xdotool windowfocus --sync "$window" key Return 2>/dev/null || xdotool key Return
  fi
  sleep 1
done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAILED: the program did not end once the box was closed" >&2
  exit 1
fi
wait "$pid" || status=$?
pid=""
[ "$status" = 1 ] || { echo "FAILED: it ended with status $status, not 1" >&2; failures=$((failures + 1)); }
[ "$failures" = 0 ]
