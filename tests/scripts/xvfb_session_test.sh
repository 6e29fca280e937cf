#!/usr/bin/env bash
# Checks scripts/xvfb-session.sh, which every windowed test and the Windows suite run inside:
#
#   1. sessions started at the same moment each get a display of their own that answers a client
#      (ctest runs the end-to-end scripts side by side)
#   2. the command's exit status is the session's, failures included (CI must fail when they do)
#   3. a session ended by a signal leaves no server running and no folder behind
#   4. the server does not reset when its last client leaves, as it does by default: a reset
#      drops a client that connects meanwhile (the command's first, right after the answer check)
#
# Usage: xvfb_session_test.sh. The same file is the command run inside the sessions (--inner).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../scripts/xvfb-session.sh
source "$here/../../scripts/xvfb-session.sh"

if [ "${1:-}" = --inner ]; then
  runInOwnXvfb XVFB_SESSION_TEST_INNER "$0" "$@"
  xdotool getdisplaygeometry >/dev/null || { echo "no answer on $DISPLAY" >&2; exit 90; }
  case $2 in
    report) echo "$DISPLAY" >"$3" ;;
    status) exit "$3" ;;
    hang) echo "$DISPLAY" >"$3"; exec sleep 600 ;;
    keep)
      # A reset clears the root window's name, which one client sets and the next reads.
      root=$(xdotool search --maxdepth 0 --name "" | head -1)
      xdotool set_window --name "left by a client" "$root"
      [ "$(xdotool getwindowname "$root")" = "left by a client" ] || exit 91
      ;;
  esac
  exit 0
fi

fail() { echo "xvfb-session test: FAILED: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work
sessionsLeft() { find "$work" -maxdepth 1 -name 'quintarn-xvfb-*' | grep -c . || true; }

# 1. Four at once.
pids=()
for n in 1 2 3 4; do
  "$0" --inner report "$work/display$n" & pids+=("$!")
done
for n in 1 2 3 4; do
  wait "${pids[$((n - 1))]}" || fail "session $n ended with status $? (90: its display did not answer)"
done
displays=$(cat "$work"/display[1-4])
[ "$(sort -u <<<"$displays" | grep -c .)" = 4 ] ||
  fail "four sessions at once did not each get a display of their own: $(tr '\n' ' ' <<<"$displays")"
echo "xvfb-session test: four sessions at once on $(tr '\n' ' ' <<<"$displays")"

# 2. The command's status.
for expected in 0 1 7; do
  status=0
  "$0" --inner status "$expected" || status=$?
  [ "$status" = "$expected" ] || fail "a command that exits with $expected gave the session status $status"
done
echo "xvfb-session test: statuses 0, 1 and 7 came through"

# 3. A signal to the session ends its server.
"$0" --inner hang "$work/hung" &
session=$!
for _ in $(seq 300); do [ -s "$work/hung" ] && break; sleep 0.1; done
[ -s "$work/hung" ] || fail "the hanging session never started its command"
display=$(cat "$work/hung")
DISPLAY=$display XAUTHORITY=/dev/null xdotool getdisplaygeometry >/dev/null 2>&1 &&
  fail "$display answered a client without the session's cookie"
kill -TERM "$session"
status=0
wait "$session" || status=$?
[ "$status" = 143 ] || fail "the session ended by SIGTERM gave status $status, not 143"
# The server's abstract socket is gone once it has ended.
socketOf() { grep -q "@/tmp/.X11-unix/X${display#:}\$" /proc/net/unix; }
for _ in $(seq 50); do socketOf || break; sleep 0.1; done
socketOf && fail "the server of $display still runs after its session ended"
[ "$(sessionsLeft)" = 0 ] || fail "sessions left their folders behind: $(ls "$work")"
echo "xvfb-session test: SIGTERM ended the session (143) and its server; nothing left behind"
# 4. No reset when the last client leaves.
status=0
"$0" --inner keep || status=$?
[ "$status" = 0 ] || fail "the server reset when its last client left (status $status; 91: the name was gone)"
echo "xvfb-session test: what a client left on the display was still there after it left"
echo "xvfb-session test: passed"
