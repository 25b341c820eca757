#!/usr/bin/env bash
# SIGTERM while the main window makes a long list: the program ends within a second,
# with status 0, instead of finishing the list first. The list: the 奇数句 of a half
# whose candidate has one valid variant among 2^31 voicing states, best first
# (よく読める順, set in the settings file before the start); ranking it keeps the
# window busy for several seconds. SIGTERM arrives two seconds into it.
# Usage: end_mid_list_e2e.sh <path to miramo> <path to miramo-cli>

source "${BASH_SOURCE[0]%/*}/journey_lib.sh"
[[ -f /var/lib/mecab/dic/naist-jdic/sys.dic ]] ||
    skip "the dictionary (mecab-naist-jdic) is not installed: no long best-first list"
setup_x11

settings=$(settings_file)
mkdir -p "$(dirname "$settings")"
printf '[OPTION]\r\nReadingOrder=1\r\n' >"$settings"

start_miramo
pick_odd_candidate よるよるよるよるよるよるよるよる
sleep 2
kill -0 "$PID" 2>/dev/null || fail "the program ended before the signal"
sent=$(date +%s%N)
kill -TERM "$PID"
wait_gone "$PID" "$WAIT" || fail "the program did not end within $WAIT s of SIGTERM"
ended_ms=$((($(date +%s%N) - sent) / 1000000))
wait "$PID"
status=$?
log "the program ended ${ended_ms} ms after SIGTERM, with status $status"
[[ $status -eq 0 ]] || fail "the program ended with status $status"
((ended_ms <= 1000)) || fail "the program took ${ended_ms} ms to end after SIGTERM mid-list"
finish
