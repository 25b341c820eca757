#!/usr/bin/env bash
# End-to-end test of the recovery journal and the orderly end, with the real program
# under Xvfb, recording palindromes with the keyboard as a user does (the journeys'
# steps: type the half, 奇数句, End Space Enter in the voicing list, OK):
#   signals   SIGTERM, SIGHUP and SIGINT each end the program with status 0, the
#             settings written and the recorded line in the journal, exactly; the
#             next start asks 復元しますか？, Return (はい) takes the text back, and an
#             orderly end keeps exactly that text in the journal again.
#   kills N   N trials: records lines, kills the program with SIGKILL at a random
#             moment (some while a record question is open or just answered),
#             starts it again and takes the text back; the journal holds exactly the
#             records whose question was answered, and at most the one in flight.
# Every wait has a deadline; nothing is clicked at a fixed place.
# Usage: reliability_e2e.sh <miramo> <miramo-cli> <journal_dump> signals|kills [N]

source "${BASH_SOURCE[0]%/*}/journey_lib.sh"

DUMP=${3:?usage: $0 <miramo> <miramo-cli> <journal_dump> signals|kills [N]}
MODE=${4:?usage: $0 <miramo> <miramo-cli> <journal_dump> signals|kills [N]}
TRIALS=${5:-10}
[[ -x "$DUMP" ]] || fail "$DUMP is not an executable"
setup_x11
NAME=$(basename "$MIRAMO")
JOURNAL="$XDG_STATE_HOME/$NAME/$NAME.journal"
SETTINGS=$(settings_file)
HALF=たけ
# The phrase that End records: the last voicing variant of the half's 奇数句.
PHRASE=$("$CLI" variants "$(candidate_of "$HALF" 1)" | tail -n1)
[[ -n "$PHRASE" ]] || fail "miramo-cli gives no variant of $HALF"
STARTED_AT=$(date +%s)

# Prints the text the journal holds (nothing without a journal), each line ended
# by "|" so that a missing last line break shows.
journal_text() {
    "$DUMP" "$JOURNAL" 2>/dev/null | sed 's/$/|/'
}

# Returns whether the journal holds exactly $1 records of PHRASE, each one line with a
# time stamp of this test's minutes, and nothing else.
journal_holds() {
    local want=$1 text count line stamp ok t
    text=$(journal_text)
    count=0
    [[ -n "$text" ]] && count=$(wc -l <<<"$text")
    ((count == want)) || return 1
    ((want == 0)) && return 0
    while IFS= read -r line; do
        ok=0
        for ((t = STARTED_AT - 60; t <= $(date +%s) + 60; t += 60)); do
            stamp=$(date -d "@$t" '+%Y/%-m/%-d,%H:%M')
            [[ "$line" == "$stamp,$PHRASE,|" ]] && ok=1 && break
        done
        ((ok)) || return 1
    done <<<"$text"
    return 0
}

# Waits until the journal holds exactly $1 records; fails after $WAIT seconds with $2.
expect_journal() {
    local end=$((SECONDS + WAIT))
    while ((SECONDS < end)); do
        journal_holds "$1" && return 0
        sleep 0.1
    done
    log "the journal holds: $(journal_text | tr '\n' ' ')"
    fail "$2: the journal does not hold exactly $1 record(s) of $PHRASE"
}

# Prints the area of window $1.
area_of() {
    local x y w h
    read -r x y w h <<<"$(window_geometry "$1")"
    echo $((w * h))
}

# Starts the program. With a journal left, the recovery question shows over the main
# window, both captioned ミラモ (the question is the smaller); it is answered with
# Return, はい. Sets PID and MAIN.
start_and_recover() {
    local had_journal=0 windows=() end box
    [[ -s "$JOURNAL" ]] && had_journal=1
    start_program PID "$MIRAMO"
    EDITOR_PLACED=0
    FOCUS_ON_TABS=0
    if ((!had_journal)); then
        wait_captioned MAIN "$TITLE"
        return
    fi
    end=$((SECONDS + WAIT))
    while ((SECONDS < end)); do
        mapfile -t windows < <(visible_windows "$PID")
        ((${#windows[@]} >= 2)) && break
        kill -0 "$PID" 2>/dev/null || fail "the program ended before it asked 復元しますか？"
        sleep 0.1
    done
    ((${#windows[@]} == 2)) || {
        describe_windows "$PID"
        fail "the recovery question and the main window did not both show"
    }
    if (($(area_of "${windows[0]}") < $(area_of "${windows[1]}"))); then
        box=${windows[0]} MAIN=${windows[1]}
    else
        box=${windows[1]} MAIN=${windows[0]}
    fi
    check_caption "$MAIN" "$TITLE"
    check_caption "$box" "$TITLE"
    answer_box "$box" Return
    log "miramo $PID: 復元しますか？ answered はい"
}

# Records the last variant of the candidate picked: right after the pick Tab goes
# from the tabs into the list, later the main window gives the list its focus back.
# Waits until the journal holds the record ($1 records before it).
record_once() {
    if ((FOCUS_ON_TABS)); then
        keys_in "$MAIN" Tab
        FOCUS_ON_TABS=0
    else
        # The list keeps the focus in the main window between records.
        focus "$MAIN"
    fi
    keys_in "$MAIN" End space Return
    local box
    wait_box box "$TITLE"
    answer_box "$box" Return
    expect_journal $(($1 + 1)) "record $(($1 + 1))"
}

# Ends the program with signal $1 and checks that it ended in order, with status 0.
end_with() {
    kill -"$1" "$PID"
    expect_exit_ok
}

case "$MODE" in
signals)
    for sig in TERM HUP INT; do
        rm -f "$JOURNAL" "$SETTINGS"
        start_and_recover
        pick_odd_candidate "$HALF"
        record_once 0
        end_with "$sig"
        grep -q '^\[PROGRAM\]' "$SETTINGS" 2>/dev/null || fail "SIG$sig: no settings written"
        expect_journal 1 "SIG$sig"
        # The next start offers it back; はい puts it into the editor as unsaved text,
        # and an orderly end keeps exactly it in the journal again.
        start_and_recover
        expect_journal 1 "SIG$sig, taken back"
        end_with TERM
        expect_journal 1 "SIG$sig, after the restarted program's end"
        log "SIG$sig: status 0, settings written, the record kept and offered back"
    done
    ;;
kills)
    rm -f "$JOURNAL"
    answered=0 # records whose question was answered before the kill
    mid=0      # trials killed with a record in flight
    for ((trial = 1; trial <= TRIALS; trial++)); do
        start_and_recover
        expect_journal "$answered" "trial $trial, taken back"
        pick_odd_candidate "$HALF"
        count=$((1 + RANDOM % 3))
        inflight=0
        for ((r = 1; r <= count; r++)); do
            if ((r == count && RANDOM % 3 == 0)); then
                # Killed while the question is open, or just as it is answered.
                if ((FOCUS_ON_TABS)); then
                    keys_in "$MAIN" Tab
                    FOCUS_ON_TABS=0
                fi
                keys_in "$MAIN" End space Return
                wait_box box "$TITLE"
                if ((RANDOM % 2)); then
                    keys_in "$box" Return
                    inflight=1
                fi
                mid=$((mid + 1))
                break
            fi
            record_once "$answered"
            answered=$((answered + 1))
        done
        kill -KILL "$PID"
        wait "$PID" 2>/dev/null
        if ((inflight)) && journal_holds $((answered + 1)); then
            answered=$((answered + 1)) # the record in flight made it: it counts from now on
        fi
        journal_holds "$answered" || {
            log "the journal holds: $(journal_text | tr '\n' ' ')"
            fail "trial $trial: the journal does not hold exactly the $answered answered records"
        }
        log "trial $trial: $answered records answered, all in the journal"
    done
    start_and_recover
    expect_journal "$answered" "at the end"
    end_with TERM
    expect_journal "$answered" "after the last end"
    log "kills: $TRIALS trials ($mid with a record in flight), $answered records answered, none lost"
    ;;
*)
    fail "unknown mode $MODE"
    ;;
esac
finish
