#!/usr/bin/env bash
# Changing the palindrome file while the editor holds an unsaved record, on the real
# program under Xvfb:
#   record a variant (the editor opens with it, unsaved); オプション is disabled while the
#   editor is open, so the window's context menu opens オプション設定; type another file
#   name in the 設定 dialog and confirm with 設定(&S);
#   "回文ファイルへの変更を保存しますか？" — Yes writes the record to the old file;
#   afterwards the editor works on the new file: it shows the new file's text, a new
#   record goes there, 上書き保存 writes the new file and leaves the old one alone.
# Usage: journey_change_file.sh <path to miramo> <path to miramo-cli>

source "${BASH_SOURCE[0]%/*}/journey_lib.sh"
setup_x11

old=$(default_palindrome_file)
new="$HOME/Documents/second.csv"
existing='既存の行,\r\n'
printf "%b" "$existing" | iconv -f UTF-8 -t CP932 >"$new"

start_miramo
pick_odd_candidate たけ
record_variant Home
first=$PHRASE

# The status bar has no menu of its own: a right-click there shows the window's. Its
# left end lies beside the editor, which is centred over the main window. Two of its
# items have the access key S: the first press marks オプション設定, Return picks it.
read -r x y width height <<<"$(window_geometry "$MAIN")"
context_menu_item "$MAIN" $((x + 16)) $((y + height - 6)) "s Return"
wait_box dialog "設定" "$EDITOR"
# The file-name box lies at 24,160 in the dialog, 329 x 20 pixels.
read -r x y _ _ <<<"$(settled_geometry "$dialog")"
log "the dialog $dialog stands at $x,$y"
focus "$dialog"
click_at $((x + 180)) $((y + 170))
keys_in "$dialog" ctrl+a
type_in "$dialog" "$new"
keys_in "$dialog" alt+s
wait_window_hidden "$dialog" "$WAIT" || fail "設定(&S) did not close the dialog"

wait_box question "$TITLE" "$EDITOR"
answer_box "$question" alt+y
wait_box saved "$TITLE" "$EDITOR" "$question"
answer_box "$saved" Return
file_has_record "$old" "" "$first" "" ||
    fail "Yes did not write the unsaved record to the old file $old"
log "Yes wrote the record of $first to the old file"
[[ "$(iconv -f CP932 -t UTF-8 "$new")" == "$(printf "%b" "$existing")" ]] ||
    fail "the change of name touched the new file $new"

# From here on the editor works on the new file.
PALINDROME_FILE=$new
close_editor
open_editor
editor_shows "既存の行,\n" ||
    fail "the editor does not show the new file's text"
close_editor
record_variant End
save_in_editor
file_has_record "$new" "$existing" "$PHRASE" "" ||
    fail "$new does not hold its old text followed by the record of $PHRASE"
file_has_record "$old" "" "$first" "" || fail "saving after the change touched the old file"
log "the record of $PHRASE went to the new file; the old file kept its own"

close_editor
quit_plainly
finish
