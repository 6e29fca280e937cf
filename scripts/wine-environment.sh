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
# On a display, the desktop's own process starts with the first window of the session; tests that
# make their first windows side by side can wait on each other for a minute while it starts. One
# window made here first (rundll32 makes a hidden one) starts it before any test does.
if [ -n "${DISPLAY:-}" ]; then
  wine rundll32.exe user32.dll,GetDesktopWindow </dev/null >/dev/null 2>&1 || true
fi
