#!/usr/bin/env bash
# End-to-end check of the live preview at video sizes other than the field's 640 x 480, on a virtual
# X display, driven like a user with xdotool through the Video Format dialog of the test pattern.
#
#   1. at 640 x 480 the picture fills its place in the dark field (149, 110, 640 x 480)
#   2. at 320 x 240 the picture lies in the middle of the field, and the field around it is plain:
#      no "No picture" beside or under it
#   3. at 1920 x 1080 the whole picture shows scaled down to 640 x 360 in the middle of the field,
#      its bars where they are at 640 x 480, and the field above and below it plain
#   In every case nothing outside the field differs from the window at 640 x 480.
#   4. closing the window ends the program with status 0
#
# Usage: run_e2e_preview_sizes.sh <path to quintarn> <path to quintarn_e2e_close>
# Starts its own Xvfb (scripts/xvfb-session.sh). Every wait is bounded, and the whole run gives up
# after 90 s.
set -euo pipefail

usage="usage: run_e2e_preview_sizes.sh <path to quintarn> <path to quintarn_e2e_close>"
program=$(readlink -f "${1:?$usage}")
close_window=$(readlink -f "${2:?$usage}")

# shellcheck source-path=SCRIPTDIR source=e2e_common.sh
source "$(cd "$(dirname "$0")" && pwd)/e2e_common.sh"
e2eRunUnderXvfb "$0" "$program" "$close_window"
e2eDeadlineSeconds=90

e2eMakeProgramFolder "$program" "preview sizes"
e2eStartProgram "$e2eRoot"
e2eWaitForWindow
waitFor 30 "the live picture appears in the preview" previewShowsPicture

# The field inside its frame line, client pixels: 4 plain pixels around the picture's place.
fieldLeft=145
fieldTop=106
fieldRight=792
fieldBottom=593
shots="$e2eRoot/shots"
mkdir -p "$shots"

# shoot <name>: the client area as a PNG.
shoot() { import -window root -crop "800x600+${left}+${top}" +repage "$shots/$1.png" 2>/dev/null; }
# outsideField <name>: the shot with the field and its frame blacked out, as a checksum.
outsideField() {
  convert "$shots/$1.png" -fill black -draw "rectangle $((fieldLeft - 1)),$((fieldTop - 1)) $((fieldRight + 1)),$((fieldBottom + 1))" \
    -depth 8 rgb:- | md5sum
}
# brightIn <name> <x> <y> <width> <height>: bytes above dark grey in a rectangle of a shot. The
# field is near black; the placeholder text and any picture are brighter.
brightIn() {
  convert "$shots/$1.png" -crop "$4x$5+$2+$3" +repage -depth 8 rgb:- | od -An -v -tu1 | tr -s ' ' '\n' |
    awk '$1 > 60 { n++ } END { print n + 0 }'
}
# pixelAt <name> <x> <y>: "r g b"
pixelAt() {
  convert "$shots/$1.png" -crop "1x1+$2+$3" +repage -depth 8 rgb:- | od -An -tu1 | awk '{ print $1, $2, $3 }'
}
# near <"r g b"> <"r g b">: each channel within 40.
near() {
  local a b
  read -r -a a <<<"$1"
  read -r -a b <<<"$2"
  for i in 0 1 2; do
    local d=$((a[i] - b[i]))
    [ "${d#-}" -le 40 ] || return 1
  done
}

# pictureIn <name> <x> <y> <width> <height>: the rectangle is nearly all picture (bright bars), and
# the field around it inside the frame is plain.
pictureIn() {
  local name=$1 x=$2 y=$3 w=$4 h=$5
  local bright
  bright=$(brightIn "$name" "$x" "$y" "$w" "$h")
  [ "$bright" -gt $((w * h / 2)) ] || { echo "picture: $bright bright bytes in ${w}x${h}+$x+$y"; return 1; }
  # The pattern's top rows are colour bars, every pixel of them bright whatever has scrolled into
  # view: a strip along the rectangle's top edge tells the picture drawn there from another one
  # (or a dialog not yet painted over) that only lies inside the rectangle.
  local top
  top=$(brightIn "$name" "$x" $((y + 2)) "$w" 4)
  [ "$top" -ge $((w * 4 * 9 / 10)) ] || { echo "picture: its top edge ${w}x4+$x+$((y + 2)) shows $top bright bytes"; return 1; }
  local band
  for band in "$fieldLeft $fieldTop $((fieldRight - fieldLeft + 1)) $((y - fieldTop))" \
              "$fieldLeft $((y + h)) $((fieldRight - fieldLeft + 1)) $((fieldBottom - y - h + 1))" \
              "$fieldLeft $y $((x - fieldLeft)) $h" \
              "$((x + w)) $y $((fieldRight - x - w + 1)) $h"; do
    read -r bx by bw bh <<<"$band"
    if [ "$bw" -le 0 ] || [ "$bh" -le 0 ]; then continue; fi
    local extra
    extra=$(brightIn "$name" "$bx" "$by" "$bw" "$bh")
    [ "$extra" = 0 ] || { echo "field ${bw}x${bh}+$bx+$by shows $extra bright bytes"; return 1; }
  done
}

# 1. The first size. The pointer rests where no button lights, and the shot that the others are
# held to is taken once the window outside the field looks the same twice in a row.
e2eRestPointer
lastOutside=""
# shellcheck disable=SC2317  # called through waitFor
outsideStill() {
  shoot full || return 1
  local now
  now=$(outsideField full)
  [ "$now" = "$lastOutside" ] && return 0
  lastOutside=$now
  return 1
}
waitFor 5 "the window outside the field stays the same" outsideStill
pictureIn full 149 110 640 480 || fail "at 640 x 480 the picture does not fill its place"
expectedOutside=$(outsideField full)
# barColoursIn <name> <top> <height>: how many of the colour bars' seven colours show along a row a
# third of the way down the picture (each channel taken as on or off). The test pattern moves
# sideways, so the bars are counted, not compared place by place.
barColoursIn() {
  local name=$1 y=$(($2 + $3 / 3)) i
  for i in $(seq 0 27); do pixelAt "$name" $((149 + (2 * i + 1) * 640 / 56)) "$y"; done |
    awk '{ print ($1 > 128) ($2 > 128) ($3 > 128) }' | grep -vx 000 | sort -u | wc -l
}
[ "$(barColoursIn full 110 480)" -ge 6 ] || fail "at 640 x 480 the colour bars do not show"

formatTitle='^Video Format - Test Pattern$'
formatDialogOpen() { [ -n "$(xdotool search --onlyvisible --name "$formatTitle" 2>/dev/null)" ]; }
noFormatDialog() { ! formatDialogOpen; }

# chooseSize <typed>: opens Video Format, picks the size whose text starts with what is typed.
chooseSize() {
  hoverAndClick 72 453 "the \"Video Format\" button"
  waitFor 10 "the dialog \"Video Format - Test Pattern\" opens" formatDialogOpen
  local dialog before
  dialog=$(xdotool search --onlyvisible --name "$formatTitle" | head -n 1)
  giveFocus "$dialog" "the dialog \"Video Format - Test Pattern\""
  waitForSettledPicture 5 "the dialog \"Video Format - Test Pattern\" is painted" "$dialog"
  before=$e2eSettledPicture
  xdotool key Tab
  xdotool type --delay 40 "$1"
  waitForSettledPicture 5 "the dialog shows the size typed, $1" "$dialog" "$before"
  xdotool key Return
  waitFor 10 "the dialog closes after Return" noFormatDialog
  e2eRestPointer
}

# checkSize <name> <x> <y> <width> <height>: after a new size, the picture settles there.
checkSize() {
  local name=$1
  # shellcheck disable=SC2317  # called through waitFor
  settled() { shoot "$name" && pictureIn "$@" >/dev/null && [ "$(outsideField "$name")" = "$expectedOutside" ]; }
  for _ in $(seq 100); do settled "$@" && break; sleep 0.2; done
  pictureIn "$@" || fail "at $name the picture is not at ${4}x${5}+$2+$3 with a plain field around it"
  [ "$(outsideField "$name")" = "$expectedOutside" ] || fail "at $name the window outside the field changed"
  echo "e2e: $name: picture at ${4}x${5}+$2+$3, field plain around it, nothing else changed"
}

# 2. Smaller: in the middle.
chooseSize 320
checkSize small 309 230 320 240

# 3. Larger: scaled down whole, in the middle.
chooseSize 1920
checkSize large 149 170 640 360
# The whole width of the pattern: all its bars, not the first two or three of a cut-off picture.
colours=$(barColoursIn large 170 360)
echo "e2e: 1920 x 1080: $colours of the 7 bar colours across the picture"
[ "$colours" -ge 6 ] || fail "at 1920 x 1080 only $colours bar colours show: the picture is not shown whole"

# 4.
e2eCloseWindow "$close_window"
echo "e2e: preview sizes: all checks passed"
