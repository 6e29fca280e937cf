#!/usr/bin/env bash
# End-to-end run of "Save a single image" through the real save dialog, on a virtual X display,
# driven like a user with xdotool. The program folder's name holds a space and non-ASCII letters,
# and the program is started from another folder, so a file that lands in the program folder shows
# that the dialog opened there.
#
#   1. the pointer over the painted camera button lights it; a click opens the dialog
#      "Save Frame As Bitmap File"; a name typed without extension, with spaces, non-ASCII letters
#      and, the second time, double quotes, is saved as <program folder>/<name>.bmp, a 24-bit
#      640 x 480 BMP (the test pattern's default)
#   2. the same names again: the dialog asks before replacing the file; "No" keeps the old file and
#      the dialog open, "Yes" replaces it with the current frame
#   3. Cancel (Escape) closes the dialog, writes nothing and shows no message
#   4. a name in a folder that does not exist: the failed save shows one information box titled
#      "Quintarn (250 Edition)" and writes nothing
#   5. closing the window ends the program with status 0
#
# Usage: run_e2e_save_frame.sh <path to quintarn> <path to quintarn_e2e_close>
#                              <path to quintarn_e2e_keys>
# Starts its own Xvfb (scripts/xvfb-session.sh). Every wait is bounded, and the whole run gives up
# after 90 s.
set -euo pipefail

usage="usage: run_e2e_save_frame.sh <path to quintarn> <path to quintarn_e2e_close> <path to quintarn_e2e_keys>"
program=$(readlink -f "${1:?$usage}")
close_window=$(readlink -f "${2:?$usage}")
keys_tool=$(readlink -f "${3:?$usage}")

# shellcheck source-path=SCRIPTDIR source=e2e_common.sh
source "$(cd "$(dirname "$0")" && pwd)/e2e_common.sh"
e2eRunUnderXvfb "$0" "$program" "$close_window" "$keys_tool"
# About 15 s on an idle machine; the limit leaves room for a machine busy with builds.
e2eDeadlineSeconds=90

e2eMakeProgramFolder "$program" "prögram fôlder"
elsewhere="$e2eRoot/started from here"
mkdir "$elsewhere"
# A fresh HOME: the program keeps no settings, so the dialogs must leave nothing there.
export HOME="$e2eRoot/home"
mkdir "$HOME"
unset XDG_CONFIG_HOME XDG_DATA_HOME
e2eStartProgram "$elsewhere"
e2eWaitForWindow
waitFor 30 "the live picture appears in the preview" previewShowsPicture
# The letters typed below that the virtual keyboard lacks: â, ä, ü.
e2eTeachKeys "$keys_tool" acircumflex adiaeresis udiaeresis

# cmdSaveDIB lies at 47, 115 and is 47 x 48 pixels: its middle.
saveButtonX=70
saveButtonY=139
dialogTitle='^Save Frame As Bitmap File$'
dialog=""

# Visible windows with the dialog's title other than the dialog itself: its questions.
questionsOfDialog() { windowsTitled "$dialogTitle" | grep -vx "$dialog" || true; }

oneDialogOpen() { [ "$(countOf "$(windowsTitled "$dialogTitle")")" = 1 ]; }
noDialogOpen() { [ -z "$(windowsTitled "$dialogTitle")" ]; }
questionOpen() { [ "$(countOf "$(questionsOfDialog)")" = 1 ]; }
noQuestionOpen() { [ -z "$(questionsOfDialog)" ]; }

openSaveDialog() {
  noDialogOpen || fail "a save dialog is open before the button is clicked"
  hoverAndClick "$saveButtonX" "$saveButtonY" "the \"Save a single image\" button"
  waitFor 5 "the dialog \"Save Frame As Bitmap File\" opens" oneDialogOpen
  dialog=$(windowsTitled "$dialogTitle")
  giveFocus "$dialog" "the save dialog"
}

# typeName <text>: types into the dialog's file name box, which has the keyboard when it opens.
typeName() { xdotool type --delay 30 "$1"; }

# answerQuestion <key> <description>: waits for the replace question and presses a key in it.
answerQuestion() {
  waitFor 5 "the dialog asks before replacing the existing file ($2)" questionOpen
  local question
  question=$(questionsOfDialog)
  giveFocus "$question" "the replace question"
  xdotool key "$1"
  waitFor 5 "the replace question closes after \"$2\"" noQuestionOpen
}

# isFrameBmp <path>: the test pattern's frame as a 24-bit 640 x 480 bitmap file.
isFrameBmp() {
  isBmp24 "$1" || return 1
  [ "$(identify -format '%m %w %h' "$1" 2>/dev/null)" = "BMP3 640 480" ]
}

describeFile() { identify -format '%m, %w x %h, %[bit-depth] bits a channel, %[type]' "$1" 2>/dev/null; }

# Everything in the program folder and in the working folder, for "nothing else was written".
listFolders() { find "$folder" "$elsewhere" | LC_ALL=C sort; }

# 1. New files, named without extension, with spaces and non-ASCII letters: one with double quotes
#    (which the dialog takes as one name itself) and one without (which Qt's dialog takes).
saveNewFile() {
  local name=$1
  local target="$folder/$name.bmp" before
  before=$(listFolders)
  openSaveDialog
  typeName "$name"
  xdotool key Return
  waitFor 5 "the dialog closes after Return" noDialogOpen
  waitFor 10 "\"$name.bmp\" is written in the program folder as a 24-bit 640 x 480 BMP" isFrameBmp "$target"
  echo "e2e: saved \"$name.bmp\" in the program folder: $(describeFile "$target"), $(stat -c %s "$target") bytes"
  noMessageBoxOpen || fail "a message box appeared after a successful save"
  [ "$(listFolders)" = "$(printf '%s\n%s\n' "$before" "$target" | LC_ALL=C sort)" ] ||
    fail "the save wrote something besides \"$name.bmp\": $(listFolders)"
}
names=('Bild für später' 'my "best" frâme')
for name in "${names[@]}"; do saveNewFile "$name"; done

# 2. The same names again: the file is replaced only after the user says so, with either dialog.
replaceFile() {
  local name=$1
  local target="$folder/$name.bmp"
  printf 'the earlier file\n' >"$target"
  openSaveDialog
  typeName "$name"
  xdotool key Return
  answerQuestion n "No"
  # "No" goes back to the dialog; a save would only start once the dialog had closed.
  neverWithin 2 "answering \"No\" closed the save dialog" noDialogOpen
  [ "$(cat "$target")" = "the earlier file" ] || fail "answering \"No\" changed the existing file"
  giveFocus "$dialog" "the save dialog"
  xdotool key Return
  answerQuestion y "Yes"
  waitFor 5 "the dialog closes after \"Yes\"" noDialogOpen
  waitFor 10 "\"Yes\" replaces \"$name.bmp\" with the frame" isFrameBmp "$target"
  noMessageBoxOpen || fail "a message box appeared after replacing the file"
  echo "e2e: \"No\" kept \"$name.bmp\" and the dialog, \"Yes\" replaced it:" \
    "$(describeFile "$target"), $(stat -c %s "$target") bytes"
}
for name in "${names[@]}"; do replaceFile "$name"; done

# 3. Cancel: nothing written, nothing shown.
before=$(listFolders)
openSaveDialog
typeName "zu früh"
xdotool key Escape
waitFor 5 "Escape closes the dialog" noDialogOpen
# A message would follow the dialog at once; watched for long enough to show on a busy machine.
neverWithin 3 "Cancel showed a message box" anyMessageBoxOpen
noDialogOpen || fail "Cancel left a dialog open"
[ "$(listFolders)" = "$before" ] || fail "Cancel wrote something: $(listFolders)"
echo "e2e: Cancel wrote nothing and showed nothing"

# 4. A folder that does not exist: one information box with the application's title.
openSaveDialog
typeName "kein Ordner/bild"
xdotool key Return
waitFor 5 "the dialog closes after Return" noDialogOpen
waitFor 10 "the failed save shows an information box titled \"Quintarn (250 Edition)\"" oneMessageBoxOpen
message=$(messageBoxes)
moreThanOneMessageBox() { [ "$(countOf "$(messageBoxes)")" -gt 1 ]; }
neverWithin 2 "the failed save showed more than one message box" moreThanOneMessageBox
giveFocus "$message" "the information box"
xdotool key Return
waitFor 5 "the information box closes with Return" noMessageBoxOpen
[ "$(listFolders)" = "$before" ] || fail "the failed save wrote something: $(listFolders)"
echo "e2e: the failed save showed one information box and wrote nothing"

kill -0 "$pid" 2>/dev/null || fail "quintarn is no longer running"
e2eCloseWindow "$close_window"
# Caches and the sound server's runtime link may stay; settings such as the dialogs' history
# (.config/QtProject.conf) may not.
settings=$(cd "$HOME" && find . -mindepth 1 ! -path './.cache' ! -path './.cache/*' ! -path './.config' \
  ! -path './.config/pulse' ! -path './.config/pulse/*' | LC_ALL=C sort | tr '\n' ' ')
[ -z "$settings" ] || fail "the program left settings in HOME: $settings"
echo "e2e: the dialogs left nothing in HOME"
echo "e2e: passed in ${SECONDS} s"
