# shellcheck shell=bash
# Sourced by the scripts whose tests show real windows: the end-to-end runs (tests/e2e) and the
# Windows build's tests under Wine.
#
# runInOwnXvfb <marker variable> <script> <arguments...>: runs the script again inside an Xvfb of
# its own (1280 x 1024, 24 bits; a free display number), unless this already is that run, which the
# marker variable tells. Returns only in that inner run.
runInOwnXvfb() {
  local marker=$1
  shift
  if [ -z "${!marker:-}" ]; then
    export "$marker=1"
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
  fi
}
