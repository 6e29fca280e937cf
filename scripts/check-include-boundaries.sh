#!/usr/bin/env bash
# Holds every folder of src/ to the folders it may include, the ones whose targets its own target
# links (src/CMakeLists.txt lists them), and keeps the portable folders free of any backend's
# headers: a portable file that includes a GStreamer, Qt, GLib, V4L2, POSIX, Win32 or Media
# Foundation header, or a header of a backend folder, fails here, not only in a review.
# Usage: check-include-boundaries.sh [source folder, default src/ beside this script]. Exits 1 and
# names each offending line when one is found.
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/.." && pwd)/src}

# folder: the folders its files may include besides its own. A folder of a system's own sources
# (base/posix, reelkiln/win32...) belongs to its parent's target. A portable header that declares
# something each system does its own way (base/AtomicFileWriter.h) may include that system's own
# folder and headers inside a block for that system (#ifdef _WIN32 ... #else ... #endif) only.
declare -A allowed=(
  [base]=""
  [base/posix]="base"
  [base/win32]="base"
  [base/glib]="base"
  [platform]=""
  [capture]="base"
  [capture/v4l2]="capture"
  [capture/jpeg]=""
  [capture/gst]="base base/glib base/posix capture capture/jpeg capture/v4l2 services"
  [capture/mf]="base base/win32 capture platform"
  [services]="base capture platform"
  [engine]="base capture platform services"
  [face]="capture engine platform services"
  [adapters/qt]="base platform services"
  [adapters/posix]="base base/glib base/posix platform"
  [adapters/win32]="base base/win32 platform services"
  [window/qt]="adapters/qt base capture engine face platform services"
  [windowparts/win32]="base base/win32"
  [window/win32]="adapters/win32 base base/win32 capture engine face platform services windowparts/win32"
  [app]="adapters/posix adapters/qt base capture capture/gst engine face platform services window/qt"
  [app/win32]="adapters/win32 base base/win32 capture capture/mf engine face platform services window/win32"
  [reelkiln]="base platform"
  [reelkiln/posix]="base base/posix reelkiln"
  [reelkiln/win32]="adapters/win32 base base/win32 platform reelkiln windowparts/win32"
  [reelkiln/qt]="adapters/posix base platform reelkiln"
)

# System headers no portable folder includes (a pattern for grep -E, matched against what is
# between the angle brackets). base/ and reelkiln/ may use the standard library's POSIX-free parts
# only; reelkiln/ is FFmpeg's own user, so libav* is its to include.
backend_headers='^(gst/|glib|gio/|Q[A-Za-z]|qt|linux/|sys/|unistd\.h|fcntl\.h|poll\.h|pthread\.h|signal\.h|dlfcn\.h|windows\.h|winuser\.h|shlobj|shellapi|commctrl|commdlg|objbase|mf|mfapi|mfidl|mfreadwrite|dshow|strmif|ks|jpeglib|libv4l)'
portable_folders="base platform capture services engine face reelkiln"

failures=0
while IFS= read -r -d '' file; do
  relative=${file#"$src"/}
  folder=$(dirname "$relative")
  if [[ ! -v allowed[$folder] ]]; then
    echo "$relative: folder $folder is not in this check's table (scripts/check-include-boundaries.sh)"
    failures=$((failures + 1))
    continue
  fi
  portable=0
  for p in $portable_folders; do [[ $folder == "$p" ]] && portable=1; done
  line_number=0
  # The nesting of #if blocks, and how many of them choose a system (_WIN32, __linux__...).
  conditions=()
  system_blocks=0
  while IFS= read -r line; do
    line_number=$((line_number + 1))
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*if ]]; then
      if [[ $line =~ _WIN32|__linux__|__unix__|__APPLE__ ]]; then
        conditions+=(1)
        system_blocks=$((system_blocks + 1))
      else
        conditions+=(0)
      fi
      continue
    fi
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*endif ]] && ((${#conditions[@]})); then
      system_blocks=$((system_blocks - conditions[-1]))
      unset 'conditions[-1]'
      continue
    fi
    if ((system_blocks)) && [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"$folder/(posix|win32)/ ]]; then
      continue
    fi
    if ((system_blocks)) && [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\< ]]; then
      continue
    fi
    if [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      included=${BASH_REMATCH[1]}
      [[ $included == */* ]] || continue  # beside the file, or a generated header of its target
      included_folder=$(dirname "$included")
      [[ $included_folder == "$folder" ]] && continue
      ok=0
      for a in ${allowed[$folder]}; do [[ $included_folder == "$a" ]] && ok=1; done
      if ((!ok)); then
        echo "$relative:$line_number: $folder may not include $included"
        failures=$((failures + 1))
      fi
    elif ((portable)) && [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      included=${BASH_REMATCH[1]}
      if [[ $included =~ $backend_headers ]] && ! [[ $folder == reelkiln && $included =~ ^libav ]]; then
        echo "$relative:$line_number: portable $folder may not include <$included>"
        failures=$((failures + 1))
      fi
    fi
  done <"$file"
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if ((failures)); then
  echo "check-include-boundaries: $failures include(s) cross a folder's boundary" >&2
  exit 1
fi
echo "check-include-boundaries: every include stays within its folder's boundary"
