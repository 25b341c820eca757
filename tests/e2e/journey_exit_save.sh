#!/usr/bin/env bash
# Recording, then ending the program with the record unsaved, on the real program
# under Xvfb:
#   type とま, click 奇数句, record the first voicing variant, then ファイル → 終了 in the
#   main window; the editor asks "回文ファイルが変更されています。保存しますか？", Yes saves
#   (the message names the file) and the program ends with status 0;
#   the palindrome file holds the record line and CR LF in code page 932;
#   a new start shows the record in the editor (オプション → 回文ファイルを編集), whose
#   caption is "回文ファイル - " and the file's path.
# Usage: journey_exit_save.sh <path to miramo> <path to miramo-cli>

source "${BASH_SOURCE[0]%/*}/journey_lib.sh"
setup_x11

file=$(default_palindrome_file)
start_miramo
pick_odd_candidate とま
record_variant Home

menu_item "$MAIN" f x
wait_box question "$TITLE" "$EDITOR"
answer_box "$question" alt+y
wait_box saved "$TITLE" "$EDITOR" "$question"
answer_box "$saved" Return
expect_exit_ok
file_has_record "$file" "" "$PHRASE" "" ||
    fail "$file does not hold exactly the record of $PHRASE and CR LF in code page 932"
log "Yes at the exit saved the record of $PHRASE in $file"

start_miramo
open_editor
editor_has_record "" "$PHRASE" "" || fail "after the restart the editor does not show the record"
log "after the restart the editor shows the record"
close_editor
quit_plainly
finish
