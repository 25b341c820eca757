#!/usr/bin/env bash
# A user's first palindrome, on the real program under Xvfb:
#   type the half たけ, click 奇数句, record the last voicing variant (Enter in the list,
#   OK in the question), 上書き保存 in the editor, close the editor;
#   the palindrome file holds exactly the record line and CR LF, in code page 932;
#   オプション → オプション設定 opens the 設定 dialog again once the editor is closed.
# Usage: journey_record_save.sh <path to miramo> <path to miramo-cli>

source "${BASH_SOURCE[0]%/*}/journey_lib.sh"
setup_x11

file=$(default_palindrome_file)
start_miramo
pick_odd_candidate たけ
record_variant End
[[ ! -e "$file" ]] || fail "recording wrote $file before any save"

save_in_editor
wait_file "$file" "$WAIT" || fail "上書き保存 wrote no $file"
file_has_record "$file" "" "$PHRASE" "" ||
    fail "$file does not hold exactly the record of $PHRASE and CR LF in code page 932"
log "$file holds the record of $PHRASE"

close_editor
menu_item "$MAIN" o s
wait_box settings "設定"
log "オプション → オプション設定 opens the dialog $settings after the editor closed"
answer_box "$settings" Escape

quit_plainly
file_has_record "$file" "" "$PHRASE" "" || fail "the exit changed $file"
finish
