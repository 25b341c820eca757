#!/usr/bin/env bash
# Unsaved records come back into the file they were recorded into, on the real program
# under Xvfb, every question answered with its default (Return):
#   the options dialog points the palindrome file at B.csv (the settings are not kept:
#   終了時の状態を保存する is off); a variant is recorded; the program is killed;
#   the next start has the default miramo.csv set again. 復元しますか？ Return, and the
#   question where the text goes, Return: the editor shows on B.csv with the record;
#   上書き保存 writes B.csv, and miramo.csv keeps every line.
# Then the text is not restored (No): it is kept in a file of its own, mode 600, whose
# full path the message gives; and a damaged journal is moved aside once, with a
# message, the next start saying nothing.
# Usage: journey_recover_file.sh <path to miramo> <path to miramo-cli>
# With SHOTS_DIR set, pictures of the questions and messages are kept there.

source "${BASH_SOURCE[0]%/*}/journey_lib.sh"
setup_x11

default=$(default_palindrome_file)
b_file="$HOME/Documents/B.csv"
journal="$XDG_STATE_HOME/miramo/miramo.journal"
a_text='Aの行,\r\nAの二行目,\r\n'
b_text='Bの行,\r\n'
printf "%b" "$a_text" | iconv -f UTF-8 -t CP932 >"$default"
printf "%b" "$b_text" | iconv -f UTF-8 -t CP932 >"$b_file"
a_bytes=$(od -An -tx1 "$default")

# --- B.csv set in the options dialog, a record, a kill ---------------------------
start_miramo
set_palindrome_file "$b_file"
pick_odd_candidate たけ
record_variant Home
wait_file "$journal" "$WAIT" || fail "no journal at $journal after the record"
kill_program
grep -q "B.csv" "$(settings_file)" 2>/dev/null && fail "the settings kept B.csv: they should be back to the default"

# --- the next start: the default file is set; the text goes back to B.csv -------
start_with_box
check_caption "$BOX" "$TITLE"
shot recovery-question
answer_box "$BOX" Return
wait_box where "$TITLE"
shot recovery-where
answer_box "$where" Return
wait_captioned EDITOR "回文ファイル - $b_file" "$MAIN"
editor_shown
editor_has_record "Bの行,\n" "$PHRASE" "" || fail "the editor does not show B.csv's text and the record"
save_in_editor
file_has_record "$b_file" "$b_text" "$PHRASE" "" || fail "B.csv did not get the record"
[[ "$(od -An -tx1 "$default")" == "$a_bytes" ]] || fail "miramo.csv changed: $(od -c "$default")"
log "the record went back to B.csv; miramo.csv kept every line"
[[ -e "$journal" ]] && fail "the journal stayed after the save"
close_editor
quit_plainly

# --- not restored: the text is kept aside, and the message says where -----------
PALINDROME_FILE=""
start_miramo
pick_odd_candidate たけ
record_variant End
wait_file "$journal" "$WAIT" || fail "no journal at $journal after the record"
kill_program
start_with_box
keys_in "$BOX" alt+n
wait_window_hidden "$BOX" "$WAIT" || fail "the recovery question stayed after No"
wait_box note "$TITLE"
shot recovery-set-aside
answer_box "$note" Return
aside=$(find "$XDG_STATE_HOME/miramo" -name 'miramo-未保存-*.txt')
[[ $(wc -l <<<"$aside") -eq 1 && -f "$aside" ]] || fail "no one file set aside: $aside"
[[ "$(stat -c %a "$aside")" == 600 ]] || fail "$aside has mode $(stat -c %a "$aside"), not 600"
expected=$(printf "\xEF\xBB\xBF%b%s\r\n" "$a_text" "$(record_line "$PHRASE")" | od -An -tx1)
expected1=$(printf "\xEF\xBB\xBF%b%s\r\n" "$a_text" "$(record_line "$PHRASE" 1)" | od -An -tx1)
[[ "$(od -An -tx1 "$aside")" == "$expected" || "$(od -An -tx1 "$aside")" == "$expected1" ]] ||
    fail "$aside does not hold miramo.csv's lines and the record: $(od -c "$aside" | head)"
[[ "$(od -An -tx1 "$default")" == "$a_bytes" ]] || fail "miramo.csv changed"
[[ -e "$journal" ]] && fail "the journal stayed after No"
log "No kept the text in $aside (mode 600)"
quit_plainly

# --- a damaged journal: moved aside once, with a message; then quiet ------------
printf 'MIRAMO-JOURNAL\n1\nB\x10\x00\x00\x00broken' >"$journal"
chmod 600 "$journal"
start_with_box
shot damaged-journal
answer_box "$BOX" Return
moved=$(find "$XDG_STATE_HOME/miramo" -name 'miramo.journal.damaged-*')
[[ -f "$moved" && ! -e "$journal" ]] || fail "the damaged journal was not moved aside"
quit_plainly
start_miramo
sleep 1
[[ $(visible_windows "$PID" | wc -l) -eq 1 ]] || {
    describe_windows "$PID"
    fail "the start after the damaged journal still shows a box"
}
quit_plainly
finish
