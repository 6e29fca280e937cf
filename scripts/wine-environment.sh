# Sourced by the scripts that run Windows programs: a Wine prefix of the build's own (made on first
# use, about 7 s) and a running Wine server, started with its output away from ours so that no test
# runner waits on a pipe the server inherited.
: "${WINEPREFIX:=${QUINTARN_WINDOWS_BUILD_DIR:-$root/build-windows}/wine-prefix}"
export WINEPREFIX
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko install prompts when the prefix is made: the programs need neither.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
# The server runs in the prefix's folder: on a fresh build it must exist before the first program
# fills it (otherwise the server fails to start, and a script under set -e ends without a word).
mkdir -p "$WINEPREFIX"
# A server already running for this prefix answers with status 2: it is used as it is.
wineserver -p </dev/null >/dev/null 2>&1 || true
wine cmd /c exit </dev/null >/dev/null 2>&1
# On a display, the desktop's own process (explorer.exe /desktop) starts with the first window of
# the session and ends about 3 s after the last program of the prefix; programs that start or end
# while it is starting or ending can wait on it for a minute. One window made here first (rundll32
# makes a hidden one) starts it before any test does. With QUINTARN_WINE_HOLD_DESKTOP=1 (many
# programs one after another, as a test suite starts them) a console program that waits on a pipe
# of this shell is kept running first, so the desktop never ends between them; the pipe closes when
# this shell ends, and `wineserver -k` ends the program too.
if [ -n "${DISPLAY:-}" ]; then
  if [ "${QUINTARN_WINE_HOLD_DESKTOP:-}" = 1 ]; then
    holdFolder=$(mktemp -d "${TMPDIR:-/tmp}/quintarn-wine-hold-XXXXXX")
    mkfifo "$holdFolder/pipe"
    wine cmd.exe <"$holdFolder/pipe" >/dev/null 2>&1 &
    exec {wineDesktopHold}>"$holdFolder/pipe"
    rm -rf "$holdFolder"
  fi
  wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 || true
fi
