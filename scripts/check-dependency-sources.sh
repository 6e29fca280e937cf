#!/usr/bin/env bash
# Fails when a tool or library that the build, the tests or the scripts use comes from a Debian
# package that scripts/install-deps.sh neither lists nor pulls in as a dependency of a listed
# package, or from no package at all (installed by hand, which a CI machine may still hold).
# Essential and required packages are on every Debian system and count as listed.
#
# What counts as used:
#   - the shared libraries that every built program, test and plugin links (ldd);
#   - the pkg-config modules and CMake package configurations that the build found (CMakeCache);
#   - the commands that the shell scripts run (first word of each command in scripts/, tests/e2e/
#     tests/vm/, bench/ and .ci/run) and the programs that the sources start by name.
# Also names the listed packages in which nothing of the above was found, for a person to judge:
# plugins, fonts and other parts loaded at run time do not show up here.
#
# Usage: check-dependency-sources.sh [build folder]   (default: build/, after a full build)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(readlink -f "${1:-$root/build}")
[ -f "$build/CMakeCache.txt" ] || { echo "no build in $build" >&2; exit 2; }

listed=$(sed -n '/^packages=(/,/^)/p' "$root/scripts/install-deps.sh" | sed -e 's/#.*//' -e 's/packages=(//' -e 's/)//' |
  tr -s ' \t' '\n' | grep -E '^[a-z0-9][a-z0-9+.-]+$' | LC_ALL=C sort -u)

# Listed packages, everything they depend on (recursively, as installed), and the essential ones.
allowed=$(
  {
    echo "$listed"
    # shellcheck disable=SC2086  # one package a word
    apt-cache depends --recurse --installed --no-recommends --no-suggests --no-conflicts --no-breaks \
      --no-replaces --no-enhances $listed 2>/dev/null | grep -E '^[a-z0-9]' | sed 's/:.*//'
    dpkg-query -W -f='${Package} ${Essential} ${Priority}\n' | awk '$2 == "yes" || $3 == "required" { print $1 }'
  } | LC_ALL=C sort -u
)

used=$(mktemp)
owners=$(mktemp)
trap 'rm -f "$used" "$owners"' EXIT
# note <what> <path>: records a used file; its package is looked up at the end, in one go.
note() { printf '%s\t%s\n' "$1" "$2" >>"$used"; }

# Libraries of every program, test and plugin the build made (ldd says nothing of scripts).
while IFS= read -r -d '' binary; do
  ldd "$binary" 2>/dev/null | awk '$2 == "=>" && $3 ~ /^\// { print $3 }'
done < <(find "$build" -type f -perm -u+x -not -path '*/CMakeFiles/*' -print0) | LC_ALL=C sort -u |
  while read -r library; do note library "$library"; done

# pkg-config modules and CMake packages found by the configuration.
grep -E '^__pkg_config_arguments_' "$build/CMakeCache.txt" | cut -d= -f2- | tr ';' '\n' |
  grep -vE '^(REQUIRED|QUIET|IMPORTED_TARGET|GLOBAL|NO_CMAKE_PATH|NO_CMAKE_ENVIRONMENT_PATH)$' |
  grep -E '^[A-Za-z0-9]' | LC_ALL=C sort -u | while read -r module; do
  module=${module%%[<>=]*}
  note "pkg-config $module" "$(pkg-config --variable=pcfiledir "$module")/$module.pc"
done
grep -E '^[A-Za-z0-9_]+_DIR:PATH=/' "$build/CMakeCache.txt" | cut -d= -f2- | LC_ALL=C sort -u | while read -r dir; do
  config=$(find "$dir" -maxdepth 1 -name '*onfig.cmake' | head -n 1)
  [ -n "$config" ] && note "cmake package" "$config"
done

# Programs that the configuration found by path (compilers, binutils, rsvg-convert). Libraries it
# found count only when something links them (above): a library found on the way may go unused.
grep -E '^[A-Za-z0-9_-]+:FILEPATH=/' "$build/CMakeCache.txt" | while IFS= read -r line; do
  path=${line#*=}
  case $path in *.so | *.so.* | *.a) continue ;; esac
  [ -x "$path" ] && note "cmake ${line%%:*}" "$path"
done

# Commands of the scripts: the first word of every command, when it names a program.
commandWords() {
  sed -e 's/\(^\|[[:space:]]\)#.*//' "$@" | sed -E 's/(\|\||&&|[|;(`]|\$\(|\bthen\b|\bdo\b|\bif\b|\bwhile\b|\bexec\b|\btimeout [0-9]+|command -v|!)/\n/g' |
    awk '{ print $1 }' | grep -E '^[a-z][a-z0-9_.+-]*$' | LC_ALL=C sort -u
}
# This script itself is left out: its awk programs read as commands, and it uses only dpkg, apt and
# the essential tools.
scripts=()
for script in "$root"/scripts/*.sh "$root"/tests/e2e/*.sh "$root"/tests/vm/*.sh "$root"/bench/*.sh "$root/.ci/run"; do
  [ "$script" -ef "$0" ] || scripts+=("$script")
done
{
  commandWords "${scripts[@]}"
  # Programs that the sources start by name.
  grep -rhoE 'runProgram\(\{"[a-z0-9.+-]+"|"(xdg-open|gio|dbus-daemon|ffprobe|ffmpeg|identify|gst-launch-1.0)"' \
    "$root/src" "$root/tests" | grep -oE '"[^"]+"' | tr -d '"'
} | LC_ALL=C sort -u | while read -r word; do
  # Looked up where packages put programs: /usr/local holds what this machine's own tooling or a
  # person installed by hand (a wrapper that hands every call on to a packaged program, say), which
  # a fresh CI machine does not have, so it neither counts for nor against a package here.
  path=$(PATH=/usr/sbin:/usr/bin:/sbin:/bin type -P "$word" 2>/dev/null) || continue
  note "command $word" "$path"
done

# The owning package of every used file, asked of dpkg once for all of them: by the path as used,
# as resolved, and with and without /usr (the package database may name either since /usr merge).
cut -f2 "$used" | LC_ALL=C sort -u | while read -r path; do
  real=$(readlink -f "$path" 2>/dev/null || echo "$path")
  printf '%s\n%s\n%s\n%s\n' "$path" "$real" "${real#/usr}" "/usr$real"
done | LC_ALL=C sort -u | xargs -d '\n' dpkg -S 2>/dev/null | sed -e 's/:[a-z0-9]*,/,/g' -e 's/:[a-z0-9]*: /: /' >"$owners" || true
failures=$(while IFS=$'\t' read -r what path; do
  real=$(readlink -f "$path" 2>/dev/null || echo "$path")
  package=$(awk -v a="$path" -v b="$real" -v c="${real#/usr}" -v d="/usr$real" '
    { split($0, parts, ": "); file = substr($0, length(parts[1]) + 3) }
    file == a || file == b || file == c || file == d { split(parts[1], names, ", "); print names[1]; exit }' "$owners")
  printf '%s\t%s\t%s\n' "$package" "$what" "$path"
done <"$used" | tee "$used.owned" | awk -F'\t' -v allowed="$allowed" '
  BEGIN { n = split(allowed, list, "\n"); for (i = 1; i <= n; i++) ok[list[i]] = 1 }
  $1 == "" { print "  " $2 ": " $3 " belongs to no package" ; next }
  !($1 in ok) { print "  " $2 ": " $3 " comes from " $1 ", which install-deps.sh does not bring" }
' | LC_ALL=C sort -u)
mv "$used.owned" "$used"

unused=$(for package in $listed; do
  cut -f1 "$used" | grep -qx "$package" || echo "$package"
done | tr '\n' ' ')
echo "dependency sources: $(cut -f1 "$used" | LC_ALL=C sort -u | grep -c .) packages in use"
echo "dependency sources: listed, but no used file comes straight from them (metapackages, plugins," \
  "fonts and other run-time parts; check by hand): ${unused:-none}"
if [ -n "$failures" ]; then
  echo "dependency sources: FAILED: used, but not from the packages that install-deps.sh brings:" >&2
  echo "$failures" >&2
  exit 1
fi
echo "dependency sources: every tool and library comes from a package that install-deps.sh brings"
