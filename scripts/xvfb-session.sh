# shellcheck shell=bash
# Sourced by the scripts whose tests show real windows: the end-to-end runs (tests/e2e), the Windows
# build's tests under Wine, and the window benchmark.
#
# runInOwnXvfb <marker variable> <command> <arguments...>: runs the command again inside an Xvfb of
# its own (1280 x 1024, 24 bits), unless this already is that run, which the marker variable tells.
# Returns only in that inner run; the outer run exits with the command's status once the server has
# ended.
#
# The server chooses its display number itself (-displayfd): it takes the first number whose socket
# it can bind, which the kernel grants to one server only. Choosing the number here from the lock
# files in /tmp, as xvfb-run -a does, lets two runs started at once (ctest --parallel) pick the same
# one. Before the command starts, a client must be able to open the display; a server that does not
# answer within 10 s is replaced, up to three times, and its log is shown.
runInOwnXvfb() {
  local marker=$1
  shift
  [ -z "${!marker:-}" ] || return 0
  export "$marker=1"
  local tool
  for tool in Xvfb xauth xdotool; do
    command -v "$tool" >/dev/null || {
      echo "xvfb-session: $tool is missing (scripts/install-deps.sh installs it)" >&2
      exit 1
    }
  done

  local session
  session=$(mktemp -d "${TMPDIR:-/tmp}/quintarn-xvfb-XXXXXX")
  local authority=$session/Xauthority log=$session/Xvfb.log numberPipe=$session/display
  # The server reads every cookie in its file whatever display the entry names; clients look the
  # cookie up by the display's number, added once the server has told it.
  local cookie
  cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
  : >"$authority"
  xauth -q -f "$authority" add :0 MIT-MAGIC-COOKIE-1 "$cookie"

  xvfbSessionServer=""
  xvfbSessionCommand=""
  xvfbSessionFolder=$session
  trap 'xvfbSessionEnd 143' TERM
  trap 'xvfbSessionEnd 130' INT
  trap 'xvfbSessionEnd 129' HUP

  local attempt number=""
  for attempt in 1 2 3; do
    rm -f "$numberPipe"
    mkfifo "$numberPipe"
    # -noreset: by default the server resets whenever its last client leaves (the answer check
    # below is one), closing a client that connects meanwhile and making its sockets and reading
    # the cookies again; a session's display stays as it started.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset -auth "$authority" \
      3>"$numberPipe" </dev/null >>"$log" 2>&1 &
    xvfbSessionServer=$!
    number=""
    read -r -t 30 number <"$numberPipe" || true
    if [ -n "$number" ]; then
      xauth -q -f "$authority" add ":$number" MIT-MAGIC-COOKIE-1 "$cookie"
      for _ in $(seq 100); do
        if DISPLAY=":$number" XAUTHORITY=$authority xdotool getdisplaygeometry >/dev/null 2>&1; then
          break 2
        fi
        sleep 0.1
      done
    fi
    echo "xvfb-session: the virtual display did not answer (attempt $attempt of 3); its log:" >&2
    sed 's/^/xvfb-session:   /' "$log" >&2
    : >"$log"
    xvfbSessionStopServer
    number=""
  done
  [ -n "$number" ] || xvfbSessionEnd 1

  # In the background, so that a signal to this run ends the command and the server at once.
  # The command keeps this run's standard input.
  DISPLAY=":$number" XAUTHORITY=$authority "$@" <&0 &
  xvfbSessionCommand=$!
  local status=0
  wait "$xvfbSessionCommand" || status=$?
  xvfbSessionCommand=""
  xvfbSessionEnd "$status"
}

xvfbSessionStopServer() {
  if [ -n "$xvfbSessionServer" ]; then
    kill -TERM "$xvfbSessionServer" 2>/dev/null || true
    wait "$xvfbSessionServer" 2>/dev/null || true
    xvfbSessionServer=""
  fi
}

# xvfbSessionEnd <status>: ends the command (if still running), then the server, and exits.
xvfbSessionEnd() {
  trap - TERM INT HUP
  if [ -n "$xvfbSessionCommand" ]; then
    kill -TERM "$xvfbSessionCommand" 2>/dev/null || true
    wait "$xvfbSessionCommand" 2>/dev/null || true
  fi
  xvfbSessionStopServer
  rm -rf "$xvfbSessionFolder"
  exit "$1"
}
