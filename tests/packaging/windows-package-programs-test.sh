#!/usr/bin/env bash
# The .zip's programs as handed out: cpack's package of the Windows build, unpacked, holds
# quintarn.exe and Reelkiln.exe without debugging sections (stripped: 5 to 6 MB each less to
# download), while the build's own copies in bin/ keep them for reading a crash. Read with the
# toolchain's objdump. And quintarn.exe imports no Media Foundation DLL, which it loads at run time
# (MediaFoundationLibrary), so that it starts on Windows N editions without it and says what is
# missing.
# Usage: windows-package-programs-test.sh <the Windows build folder> <objdump>
set -euo pipefail
build=$(readlink -f "${1:?usage: windows-package-programs-test.sh <build folder> <objdump>}")
objdump=${2:?usage: windows-package-programs-test.sh <build folder> <objdump>}
work=$(mktemp -d "${TMPDIR:-/tmp}/quintarn-package-test-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# debugSections <exe>: the names of its .debug_* sections, one a line.
debugSections() { "$objdump" -h "$1" | awk '$2 ~ /^\.debug_/ {print $2}'; }

(cd "$build" && cpack -B "$work/package" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; exit 1; }
archives=("$work/package/"*.zip)
[ "${#archives[@]}" = 1 ] && [ -f "${archives[0]}" ] || { echo "cpack made no single .zip" >&2; exit 1; }
mkdir "$work/unpacked"
(cd "$work/unpacked" && cmake -E tar xf "${archives[0]}")

for program in quintarn.exe Reelkiln.exe; do
  packed=$(find "$work/unpacked" -name "$program" -type f)
  [ -n "$packed" ] || { fail "the package holds no $program"; continue; }
  sections=$(debugSections "$packed")
  [ -z "$sections" ] || fail "the package's $program keeps its debugging sections: $(echo "$sections" | tr '\n' ' ')"
  "$objdump" -h "$packed" | grep -q ' \.rsrc ' || fail "the package's $program lost its resources"
  [ -n "$(debugSections "$build/bin/$program")" ] || fail "the build's own $program has no debugging sections left"
  echo "$program: $(stat -c %s "$packed") bytes in the package, $(stat -c %s "$build/bin/$program") in bin/"
done
imports=$("$objdump" -p "$build/bin/quintarn.exe" | awk '/DLL Name:/ {print $3}')
[ -n "$imports" ] || fail "quintarn.exe lists no imports at all"
mediaFoundation=$(echo "$imports" | grep -iE '^(mf|mfplat|mfreadwrite)\.dll$' || true)
[ -z "$mediaFoundation" ] || fail "quintarn.exe imports $(echo "$mediaFoundation" | tr '\n' ' ')"
echo "quintarn.exe imports: $(echo "$imports" | tr '\n' ' ')"
[ "$failures" = 0 ]
