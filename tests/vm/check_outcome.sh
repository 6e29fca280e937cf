#!/usr/bin/env bash
# One check of the vivid scenarios, as the VM recorded it (see tests/vm/CMakeLists.txt): prints its
# outcome and the scenario's log lines, and fails unless it passed.
# Usage: check_outcome.sh <results folder> <check>
set -euo pipefail
results=${1:?usage: check_outcome.sh <results folder> <check>}
check=${2:?usage: check_outcome.sh <results folder> <check>}
outcome="$results/checks/$check"
if [ ! -s "$outcome" ]; then
  echo "vm: $check did not run (the VM's session log: $results/session.log)" >&2
  exit 1
fi
sed -n "/^vm: --- $check\$/,/^vm: [A-Z]* $check ([0-9]* s)/p" "$results/session.log" 2>/dev/null || true
echo "vm: $check: $(head -n 1 "$outcome")"
[ "$(head -n 1 "$outcome")" = PASS ]
