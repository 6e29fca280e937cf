#!/usr/bin/env bash
# Checks scripts/run.sh, the README's command that sets up, builds and starts the program, against
# stand-ins for cmake (which records its arguments), dpkg-query (every package installed) and the
# built program: it builds only quintarn and Reelkiln, not the tests and benchmarks, and starts
# quintarn with the arguments it was given.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
script=$here/../../scripts/run.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/build/bin"
cat >"$work/bin/cmake" <<'STUB'
#!/bin/sh
echo "cmake $*" >>"$WORK/cmake-calls"
STUB
cat >"$work/bin/dpkg-query" <<'STUB'
#!/bin/sh
echo "install ok installed"
STUB
cat >"$work/build/bin/quintarn" <<'STUB'
#!/bin/sh
echo "quintarn started with: $*"
STUB
chmod +x "$work/bin/cmake" "$work/bin/dpkg-query" "$work/build/bin/quintarn"

output=$(PATH=$work/bin:$PATH WORK=$work QUINTARN_BUILD_DIR=$work/build bash "$script" --some-argument 2>&1) ||
  { echo "FAIL: run.sh failed: $output"; exit 1; }
failed=0
builds=$(grep -- ' --build ' "$work/cmake-calls" || true)
if [ "$(printf '%s\n' "$builds" | grep -c .)" != 1 ]; then
  echo "FAIL: run.sh should build once, it ran: $(cat "$work/cmake-calls")"
  failed=1
fi
if ! grep -qE -- '--target quintarn Reelkiln$' <<<"$builds"; then
  echo "FAIL: run.sh should build only quintarn and Reelkiln, it ran: $builds"
  failed=1
fi
if [ "$output" != "quintarn started with: --some-argument" ]; then
  echo "FAIL: run.sh should start quintarn with its arguments, it printed: $output"
  failed=1
fi
[ "$failed" = 0 ] && echo "run.sh builds only the programs and starts quintarn"
exit "$failed"
