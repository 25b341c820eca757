#!/usr/bin/env bash
# The トマト parts list, built and saved as a file on the real program under Xvfb:
#   支援ツール → トマト作り, OK to "「トマト」型部品を作ります。", the count message, then in
#   the トマト部品 window ファイル → 名前を付けて保存: a new file name, Yes to create it;
#   the file has 11116 lines and is byte-equal to `miramo-cli parts tomato --cp932`.
# Usage: journey_tomato.sh <path to miramo> <path to miramo-cli>

source "${BASH_SOURCE[0]%/*}/journey_lib.sh"
setup_x11

list="$HOME/Documents/tomato.txt"
expected="$E2E_TMP/expected.txt"
"$CLI" parts tomato --cp932 >"$expected" || fail "miramo-cli parts tomato failed"

start_miramo
menu_item "$MAIN" t t
wait_box question "$TITLE"
answer_box "$question" Return
wait_captioned parts "トマト部品" "$MAIN"
wait_box count "$TITLE" "$parts"
answer_box "$count" Return
log "the list is built in the window $parts"

menu_item "$parts" f s
wait_captioned dialog "名前を付けて保存" "$MAIN" "$parts"
# The file-name box has the focus in a new save dialog.
type_in "$dialog" "$list"
keys_in "$dialog" Return
# The list is a new file: the dialog asks before it creates one.
wait_captioned create "名前を付けて保存" "$MAIN" "$parts" "$dialog"
answer_box "$create" alt+y
wait_box saved "$TITLE" "$parts"
answer_box "$saved" Return

wait_file "$list" "$WAIT" || fail "no $list was written"
lines=$(wc -l <"$list")
[[ $lines -eq 11116 ]] || fail "$list has $lines lines, not 11116"
cmp "$expected" "$list" || fail "$list differs from miramo-cli parts tomato --cp932"
log "$list: 11116 lines, the same bytes as miramo-cli parts tomato --cp932"

menu_item "$parts" f c
wait_window_hidden "$parts" "$WAIT" || fail "閉じる left the parts window open"
quit_plainly
finish
