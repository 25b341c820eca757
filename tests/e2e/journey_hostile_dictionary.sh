#!/usr/bin/env bash
# A dictionary that never answers cannot hold up a record or the end, on the real
# program under Xvfb: the dictionary folder's sys.dic is a FIFO nobody writes, and
# 記録に漢字の書き方も入れる is on (the record's last field waits for the dictionary).
# The record is in the journal within a second of OK, and SIGTERM ends the program
# with status 0 within a few seconds, the record kept.
# Usage: journey_hostile_dictionary.sh <path to miramo> <path to miramo-cli>

source "${BASH_SOURCE[0]%/*}/journey_lib.sh"
setup_x11

[[ -f /var/lib/mecab/dic/naist-jdic/sys.dic ]] ||
    skip "the dictionary is not installed (scripts/install-deps.sh installs mecab-naist-jdic)"
dictionary="$E2E_TMP/dictionary"
mkdir -p "$dictionary"
for file in /var/lib/mecab/dic/naist-jdic/*; do
    [[ "$(basename "$file")" == sys.dic ]] || cp "$file" "$dictionary/"
done
mkfifo "$dictionary/sys.dic"
export MIRAMO_DICTIONARY=$dictionary
mkdir -p "$XDG_CONFIG_HOME/miramo"
printf '[OPTION]\r\nRecordWriting=1\r\n' >"$(settings_file)"
journal="$XDG_STATE_HOME/miramo/miramo.journal"

start_miramo
pick_odd_candidate たけ
keys_in "$MAIN" Tab End space Return
FOCUS_ON_TABS=0
wait_box question "$TITLE"
answered=$(date +%s%N)
keys_in "$question" Return
until [[ -s "$journal" ]]; do
    (($(date +%s%N) - answered < 2000000000)) ||
        fail "the record did not reach the journal within 2 seconds of OK"
    sleep 0.02
done
log "the record is in the journal $((($(date +%s%N) - answered) / 1000000)) ms after OK, the dictionary silent"
sleep 0.5
kill -TERM "$PID"
started=$SECONDS
wait_gone "$PID" 5 || {
    describe_windows "$PID"
    fail "SIGTERM did not end the program within 5 seconds"
}
wait "$PID"
status=$?
((status == 0)) || fail "the program ended with status $status"
log "SIGTERM ended the program in $((SECONDS - started)) s with status 0"
[[ -s "$journal" ]] || fail "the journal went"
finish
