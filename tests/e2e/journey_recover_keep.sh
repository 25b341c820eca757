#!/usr/bin/env bash
# Recovery never replaces a collection, on the real program under Xvfb:
# 1. Unsaved records of B.csv, the settings back at miramo.csv after a kill:
#    復元しますか？ はい, the question where the text goes: いいえ, and an existing
#    C.csv chosen in the file dialog. The editor holds C.csv's own lines with the
#    recovered ones added at the end; 上書き保存 writes them all, and B.csv and
#    miramo.csv keep every byte.
# 2. A palindrome file with a byte that code page 932 cannot read: a record, a kill, a
#    restart, 復元しますか？ Return, then 上書き保存 and the exit's 保存しますか？, every
#    later question answered with Return: the file keeps every byte and the records
#    are in a file of their own.
# 3. A kill while 保存しました is shown: the next start offers nothing back.
# 4. SIGHUP while 復元しますか？ is open: status 0, the journal kept, the lock gone.
# 5. Two instances of two settings folders record, then both are killed: each has its
#    own journal, and the next start of the first offers back its own record alone.
# Usage: journey_recover_keep.sh <path to miramo> <path to miramo-cli>
# With SHOTS_DIR set, pictures of the questions are kept there.

source "${BASH_SOURCE[0]%/*}/journey_lib.sh"
setup_x11

default=$(default_palindrome_file)
b_file="$HOME/Documents/B.csv"
c_file="$HOME/Documents/C.csv"
state="$XDG_STATE_HOME/miramo"
journal="$state/miramo.journal"
a_text='Aの行,\r\nAの二行目,\r\n'
b_text='Bの行,\r\n'
c_text='Cの行,\r\nCの二行目,\r\n'
put_cp932() { printf "%b" "$2" | iconv -f UTF-8 -t CP932 >"$1"; }
put_cp932 "$default" "$a_text"
put_cp932 "$b_file" "$b_text"
put_cp932 "$c_file" "$c_text"
a_bytes=$(od -An -tx1 "$default")
b_bytes=$(od -An -tx1 "$b_file")

# Returns whether the program shows its main window alone for a second (no question).
shows_main_window_alone() {
    sleep 1
    [[ $(visible_windows "$PID" | wc -l) -eq 1 ]] && return 0
    describe_windows "$PID"
    return 1
}

# --- 1. restored into an existing file: its lines stay ---------------------------
start_miramo
set_palindrome_file "$b_file"
pick_odd_candidate たけ
record_variant End
wait_file "$journal" "$WAIT" || fail "no journal at $journal after the record"
kill_program

start_with_box
answer_box "$BOX" Return
wait_box where "$TITLE"
shot restore-where
answer_box "$where" alt+n
wait_box chooser "復元する文章を入れるファイル"
shot restore-chooser
type_in "$chooser" "$c_file"
keys_in "$chooser" Return
wait_window_hidden "$chooser" "$WAIT" || fail "the file dialog stayed after Return"
PALINDROME_FILE=$c_file
wait_captioned EDITOR "回文ファイル - $c_file" "$MAIN"
editor_shown
shot restore-into-c
editor_has_record 'Cの行,\nCの二行目,\nBの行,\n' "$PHRASE" "" ||
    fail "the editor does not hold C.csv's lines and the recovered ones"
save_in_editor
file_has_record "$c_file" 'Cの行,\r\nCの二行目,\r\nBの行,\r\n' "$PHRASE" "" ||
    fail "C.csv lost lines or did not get the recovered ones"
[[ "$(od -An -tx1 "$b_file")" == "$b_bytes" ]] || fail "B.csv changed"
[[ "$(od -An -tx1 "$default")" == "$a_bytes" ]] || fail "miramo.csv changed"
[[ -e "$journal" ]] && fail "the journal stayed after the save"
log "the recovered lines joined C.csv's own; B.csv and miramo.csv kept every byte"
close_editor
quit_plainly

# --- 2. a file that could not be read stays, after a restart too -----------------
PALINDROME_FILE=""
printf 'ok,\r\n\x81\x20,\r\n' >"$default"
bad_bytes=$(od -An -tx1 "$default")
rm -f "$(settings_file)"
start_miramo
pick_odd_candidate たけ
keys_in "$MAIN" Tab End space Return
FOCUS_ON_TABS=0
wait_box question "$TITLE"
answer_box "$question" Return
# The record is in the journal before the error about the file is shown.
wait_file "$journal" "$WAIT" || fail "no journal while the error about the file is open"
wait_box error "$TITLE"
shot unreadable-error
answer_box "$error" Return
PHRASE=$("$CLI" variants "$(candidate_of たけ 1)" | tail -n1)
kill_program

start_with_box
answer_box "$BOX" Return
wait_captioned EDITOR "回文ファイル - $default" "$MAIN"
editor_shown
editor_has_record "" "$PHRASE" "" || fail "the record did not come back"
menu_item "$EDITOR" f s
wait_box keep "$TITLE" "$EDITOR"
shot unreadable-save-question
answer_box "$keep" Return
wait_box note "$TITLE" "$EDITOR"
answer_box "$note" Return
[[ "$(od -An -tx1 "$default")" == "$bad_bytes" ]] || fail "the unreadable file was replaced by 上書き保存"
# The exit: 保存しますか？ Return, then Return at the question about the file.
menu_item "$MAIN" f x
for step in save keep note; do
    wait_box box "$TITLE" "$EDITOR"
    answer_box "$box" Return
done
expect_exit_ok
[[ "$(od -An -tx1 "$default")" == "$bad_bytes" ]] || fail "the unreadable file was replaced at the exit"
mapfile -t kept < <(find "$state" -name 'miramo-未保存-*.txt')
((${#kept[@]} >= 1)) || fail "the text was kept nowhere"
for file in "${kept[@]}"; do
    grep -q "$PHRASE" "$file" || fail "$file does not hold the record"
done
log "the unreadable file kept every byte; the record is in ${kept[*]}"
[[ -e "$journal" ]] && fail "a journal stayed after the text was kept aside"

# --- 3. a kill while 保存しました is shown ------------------------------------------
put_cp932 "$default" "$a_text"
start_miramo
pick_odd_candidate たけ
record_variant End
wait_file "$journal" "$WAIT" || fail "no journal after the record"
menu_item "$EDITOR" f s
wait_box saved "$TITLE" "$EDITOR"
kill_program
file_has_record "$default" "$a_text" "$PHRASE" "" || fail "the save did not write the record"
start_miramo
shows_main_window_alone || fail "the start after a saved text still asks something"
quit_plainly

# --- 4. SIGHUP while 復元しますか？ is open ------------------------------------------
start_miramo
pick_odd_candidate たけ
record_variant End
wait_file "$journal" "$WAIT" || fail "no journal after the record"
kill_program
journal_bytes=$(od -An -tx1 "$journal")
rm -f "$(settings_file)"
start_with_box
kill -HUP "$PID"
expect_exit_ok
[[ "$(od -An -tx1 "$journal")" == "$journal_bytes" ]] || fail "the journal changed after SIGHUP"
[[ -e "$(settings_file)" ]] || fail "SIGHUP during the question left the settings unwritten"
[[ -e "$XDG_CONFIG_HOME/miramo/miramo.lock" ]] && fail "SIGHUP during the question left the lock"
log "SIGHUP during 復元しますか？ ended with 0, the journal kept and the lock gone"
rm -f "$journal"

# --- 5. two instances, two journals ---------------------------------------------
put_cp932 "$default" "$a_text"
start_miramo
pick_odd_candidate たけ
record_variant Home
wait_file "$journal" "$WAIT" || fail "no journal after the first instance's record"
first_pid=$PID first_main=$MAIN first_phrase=$PHRASE first_bytes=$(od -An -tx1 "$journal")
usual_config=$XDG_CONFIG_HOME
export XDG_CONFIG_HOME="$HOME/.config-b"
mkdir -p "$XDG_CONFIG_HOME"
start_miramo
export XDG_CONFIG_HOME=$usual_config
pick_odd_candidate たけ
record_variant End
mapfile -t journals < <(find "$state" -maxdepth 1 -name 'miramo*.journal')
((${#journals[@]} == 2)) || fail "two instances should keep two journals: ${journals[*]}"
[[ "$(od -An -tx1 "$journal")" == "$first_bytes" ]] || fail "the second instance wrote the first one's journal"
second_phrase=$PHRASE
kill_program
PID=$first_pid MAIN=$first_main
kill_program
start_with_box
answer_box "$BOX" Return
wait_captioned EDITOR "回文ファイル - $default" "$MAIN"
editor_shown
editor_has_record 'Aの行,\nAの二行目,\n' "$first_phrase" "" ||
    fail "the first instance's record did not come back alone"
log "two instances kept two journals; the first got back its own record ($first_phrase, not $second_phrase)"
finish
