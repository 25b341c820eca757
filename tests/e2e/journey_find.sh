#!/usr/bin/env bash
# Palindromes found from a word, on the real program under Xvfb:
#   オプション → 記録に漢字の書き方も入れる, 支援ツール → 回文さがし, search たけやぶ, stop it
#   after a while, record the best palindrome (Enter in the list, OK in the question),
#   上書き保存 in the editor; the palindrome file holds exactly that record (its kana,
#   a palindrome holding たけやぶ, and its writing) and CR LF, in code page 932. Then the
#   second palindrome's half goes to the main window's input box. Then さけ is searched,
#   the pair さけ 酒／けさ 今朝 chosen on the 逆さ言葉 page starts a search with the two
#   at the ends (Enter), and its best result is recorded and saved after the first: the
#   file holds both records, in code page 932. A new start: a word of 16000 letters
#   pasted into the box is refused without the memory a search of it would take, and
#   SIGTERM during a search ends the program with status 0 at once.
# With SHOTS_DIR set, pictures of a palindrome's alternatives opened, of the pair chosen
# and of its search are kept there.
# Usage: journey_find.sh <path to miramo> <path to miramo-cli>

source "${BASH_SOURCE[0]%/*}/journey_lib.sh"
setup_x11

# Prints text $1 with every letter reduced to its voicing base (as the palindrome rules
# compare letters).
reduced() {
    sed 'y/がぎぐげござじずぜぞだぢづでどばびぶべぼぱぴぷぺぽ/かきくけこさしすせそたちつてとはひふへほはひふへほ/' <<<"$1"
}

# Records the best row of the results list (a click into the list, Home and Enter, OK
# in the question) and reads the editor that the record opens into EDITOR_TEXT.
record_best_result() {
    focus "$FIND"
    click_at $((x + width / 2)) $((y + height / 2))
    keys_in "$FIND" Home Return
    wait_box box "$TITLE" "$FIND"
    answer_box "$box" Return
    wait_captioned EDITOR "回文ファイル - $file" "$MAIN" "$FIND"
    editor_shown
    copy_editor_text
}

file=$(default_palindrome_file)
start_miramo
menu_item "$MAIN" o w
log "the writing goes into recorded palindromes"

menu_item "$MAIN" t p
wait_captioned FIND "回文さがし" "$MAIN"
type_in "$FIND" たけやぶ
keys_in "$FIND" Return
# The best results come within a second or two; the search then stops on request.
sleep 6
keys_in "$FIND" alt+t
sleep 1

read -r x y width height <<<"$(window_geometry "$FIND")"
record_best_result
line=${EDITOR_TEXT%$'\n'}
IFS=, read -r _ _ phrase writing <<<"$line"
log "recorded: $line"
[[ "$("$CLI" read "$phrase" | cut -f2)" == palindrome ]] || fail "$phrase is no palindrome"
[[ "$(reduced "$phrase")" == *たけやふ* || "$(reduced "$phrase")" == *ふやけた* ]] ||
    fail "$phrase does not hold たけやぶ"
[[ "$writing" == *竹* ]] || fail "the record's writing \"$writing\" is not that of たけやぶ"

save_in_editor
wait_file "$file" "$WAIT" || fail "上書き保存 wrote no $file"
cmp -s "$file" <(printf '%s\r\n' "$line" | iconv -f UTF-8 -t CP932) || {
    od -c "$file" | head -n 20 >&2
    fail "$file does not hold exactly the record $line and CR LF in code page 932"
}
log "$file holds the record of $phrase"
close_editor

# The best palindrome's alternatives opened (→) and closed (←) again.
focus "$FIND"
click_at $((x + width / 2)) $((y + height / 2))
keys_in "$FIND" Home Right
sleep 0.5
shot find-alternatives
keys_in "$FIND" Left

# The second palindrome's half into the main window's input box.
keys_in "$FIND" Home Down alt+s
sleep 1
keys_in "$MAIN" ctrl+a ctrl+c
half=$(clipboard_text)
log "the input box holds $half"
[[ -n "$half" ]] || fail "the input box stayed empty"
held=0
while IFS=$'\t' read -r _ candidate _; do
    [[ "$(reduced "$candidate")" == *たけやふ* || "$(reduced "$candidate")" == *ふやけた* ]] &&
        held=1
done < <("$CLI" candidates "$half")
((held)) || fail "no candidate of $half holds たけやぶ"

# The pair さけ 酒／けさ 今朝: the first row of the 逆さ言葉 page of さけ, Enter on it.
# (The half sent raised the main window over this one.)
xdotool windowraise "$FIND"
keys_in "$FIND" alt+w ctrl+a
type_in "$FIND" さけ
keys_in "$FIND" Return
sleep 2
keys_in "$FIND" alt+2
sleep 0.5
click_at $((x + width / 2)) $((y + height / 2))
keys_in "$FIND" Home
shot find-reversed
keys_in "$FIND" Return
# The pair's search ends within a second or two; its best row is current.
sleep 5
shot find-pair
keys_in "$FIND" alt+w ctrl+a ctrl+c
searched=$(clipboard_text)
[[ "$searched" == さけ／けさ ]] || fail "the box shows \"$searched\", not the pair さけ／けさ"
record_best_result
[[ "${EDITOR_TEXT%%$'\n'*}" == "$line" ]] || fail "the editor lost the first record: $EDITOR_TEXT"
pair_line=${EDITOR_TEXT#*$'\n'}
pair_line=${pair_line%$'\n'}
IFS=, read -r _ _ pair_phrase pair_writing <<<"$pair_line"
log "recorded: $pair_line"
[[ "$("$CLI" read "$pair_phrase" | cut -f2)" == palindrome ]] || fail "$pair_phrase is no palindrome"
[[ ("$pair_phrase" == さけ*けさ && "$pair_writing" == 酒*今朝) ||
    ("$pair_phrase" == けさ*さけ && "$pair_writing" == 今朝*酒) ]] ||
    fail "$pair_phrase ($pair_writing) does not hold 酒 and 今朝 at its ends"
save_in_editor
wait_file "$file" "$WAIT" || fail "上書き保存 wrote no $file"
cmp -s "$file" <(printf '%s\r\n%s\r\n' "$line" "$pair_line" | iconv -f UTF-8 -t CP932) || {
    od -c "$file" | head -n 20 >&2
    fail "$file does not hold exactly the records $line and $pair_line with CR LF in code page 932"
}
log "$file holds the records of $phrase and $pair_phrase"
close_editor

quit_plainly
cmp -s "$file" <(printf '%s\r\n%s\r\n' "$line" "$pair_line" | iconv -f UTF-8 -t CP932) ||
    fail "the exit changed $file"

# A word far too long, pasted, is refused without a search; the window stays usable.
start_miramo
menu_item "$MAIN" t p
wait_captioned FIND "回文さがし" "$MAIN"
printf 'た%.0s' {1..16000} | xclip -selection clipboard -in
focus "$FIND"
keys_in "$FIND" ctrl+v Return
sleep 3
rss=$(ps -o rss= -p "$PID")
log "after the word of 16000 letters: $((rss / 1024)) MB resident"
((rss < 500 * 1024)) || fail "the word of 16000 letters took $((rss / 1024)) MB"
keys_in "$FIND" ctrl+a
type_in "$FIND" いいいいいいいい
keys_in "$FIND" Return
sleep 2
# The search is running (its first results take well over two seconds to finish
# for this word); the signal ends the program at once all the same.
started=$SECONDS
begun=$EPOCHREALTIME
kill -TERM "$PID"
expect_exit_ok
log "SIGTERM during a search: the program ended after $(awk -v a="$begun" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }') s"
((SECONDS - started <= 10)) || fail "SIGTERM took $((SECONDS - started)) s to end the program"
finish
