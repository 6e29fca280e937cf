#!/usr/bin/env bash
# Checks scripts/check-include-boundaries.sh: the source tree as it is passes, and each planted
# crossing in a small tree of its own fails with the offending line named, while a system's own
# header inside a block for that system passes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../../scripts/check-include-boundaries.sh"
bash "$check" >/dev/null || { echo "the source tree itself crosses a boundary:"; bash "$check"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# name | file | its text | expected: pass, or the text the check must name
while IFS='|' read -r name file text expected; do
  rm -rf "$work/src" && mkdir -p "$work/src/$(dirname "$file")"
  printf '%b\n' "$text" >"$work/src/$file"
  set +e
  output=$(bash "$check" "$work/src" 2>&1)
  status=$?
  set -e
  if [ "$expected" = pass ]; then
    if [ $status -ne 0 ]; then echo "FAIL $name: should pass, said: $output"; failures=$((failures + 1)); fi
  elif [ $status -eq 0 ] || [[ $output != *"$expected"* ]]; then
    echo "FAIL $name: should fail naming '$expected', said (status $status): $output"
    failures=$((failures + 1))
  fi
done <<'CASES'
portable includes a backend folder|capture/Rule.h|#include "capture/gst/GstPointers.h"|capture/Rule.h:1: capture may not include capture/gst/GstPointers.h
portable includes GStreamer|engine/Run.cpp|#include <gst/gst.h>|portable engine may not include <gst/gst.h>
portable includes Qt|face/Look.cpp|#include <QWidget>|portable face may not include <QWidget>
portable includes Win32|services/Ask.cpp|#include <windows.h>|portable services may not include <windows.h>
a backend includes another|capture/mf/Source.cpp|#include "capture/gst/GstPointers.h"|capture/mf may not include capture/gst/GstPointers.h
an ordinary folder includes a system's folder|engine/Run.cpp|#ifdef _WIN32\n#include "base/win32/UniqueHandle.h"\n#endif|engine may not include base/win32/UniqueHandle.h
a folder the table lacks|gadgets/Thing.cpp|#include <vector>|folder gadgets is not in this check's table
a backend includes its own headers and system ones|capture/gst/Pipe.cpp|#include "capture/gst/GstPointers.h"\n#include "capture/CaptureError.h"\n#include <gst/gst.h>|pass
a system's own parts in a block for that system|base/Writer.h|#ifdef _WIN32\n#include "base/win32/UniqueHandle.h"\n#else\n#include "base/posix/UniqueFd.h"\n#include <sys/uio.h>\n#endif|pass
after the system block, the rule holds again|base/Writer.h|#ifdef _WIN32\n#include <windows.h>\n#endif\n#include <sys/uio.h>|base/Writer.h:4: portable base may not include <sys/uio.h>
the standard library anywhere|face/Look.cpp|#include <vector>\n#include <string>|pass
CASES
exit $((failures > 0))
