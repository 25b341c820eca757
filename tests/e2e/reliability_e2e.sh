#!/usr/bin/env bash
# End-to-end test of the recovery journal and the orderly end, with the real program
# under Xvfb, recording palindromes with the mouse and the keyboard as a user does:
#   signals   SIGTERM, SIGHUP and SIGINT each end the program with status 0, the
#             settings written and the recorded line kept in the journal; the next
#             start offers it back (復元しますか？) and Yes puts it into the editor.
#   kills N   N trials: records lines, kills the program with SIGKILL at a random
#             moment (some while a record question is open or just answered),
#             starts it again, takes the text back, and checks that every record
#             whose question was answered is there.
# Usage: reliability_e2e.sh <path to miramo> <path to journal_dump> signals|kills [N]

source "${BASH_SOURCE[0]%/*}/x11_harness.sh"

MIRAMO=${1:?usage: $0 <miramo> <journal_dump> signals|kills [N]}
DUMP=${2:?usage: $0 <miramo> <journal_dump> signals|kills [N]}
MODE=${3:?usage: $0 <miramo> <journal_dump> signals|kills [N]}
TRIALS=${4:-10}
[[ -x "$MIRAMO" && -x "$DUMP" ]] || fail "$MIRAMO or $DUMP is not an executable"
setup_x11
export XDG_STATE_HOME="$HOME/.local/state"
NAME=$(basename "$MIRAMO")
JOURNAL="$XDG_STATE_HOME/$NAME/$NAME.journal"
SETTINGS="$XDG_CONFIG_HOME/$NAME/$NAME.ini"
APP_TITLE="ミラモ"

# Places in the main window, from its top-left corner (its designed layout): the
# first candidate button and the first row of the voicing list.
CANDIDATE=(151 170)
FIRST_VARIANT=(419 128)

# Prints the area of window $1.
area_of() {
    local w h
    eval "$(xdotool getwindowgeometry --shell "$1" 2>/dev/null | grep -E '^(WIDTH|HEIGHT)=')"
    echo $((${WIDTH:-0} * ${HEIGHT:-0}))
}

# Returns once window $1 is no longer visible.
wait_closed() {
    local pid=$1 window=$2 end=$((SECONDS + ${3:-15}))
    while ((SECONDS < end)); do
        visible_windows "$pid" | grep -qx "$window" || return 0
        sleep 0.05
    done
    return 1
}

# Answers question $1 with Return and waits until it is gone; presses again when the
# key was lost on the way (a busy machine), up to three times.
answer_question() {
    local attempt
    for attempt in 1 2 3; do
        press_return_in "$1"
        wait_closed "$PID" "$1" 5 && return 0
    done
    return 1
}

# Starts the program; when a journal is there, answers the recovery question with
# Yes (Return). Sets MAIN and PID.
start_and_recover() {
    local had_journal=0 box
    [[ -s "$JOURNAL" ]] && had_journal=1
    start_program PID "$MIRAMO"
    local first
    first=$(wait_window "$PID" 30) || fail "the program shows no window"
    if ((had_journal)); then
        # The main window and the question: the question is the smaller one.
        local end=$((SECONDS + 6)) ws
        while ((SECONDS < end)); do
            mapfile -t ws < <(visible_windows "$PID")
            ((${#ws[@]} >= 2)) && break
            sleep 0.05
        done
        if ((${#ws[@]} < 2)); then
            # Answered already (a key of the last trial, killed as it was pressed,
            # can reach the new question): the journal's count below still tells
            # whether the text came back.
            log "the recovery question was answered before this test saw it"
            MAIN=$(visible_windows "$PID" | head -n1)
            return
        fi
        if (($(area_of "${ws[0]}") < $(area_of "${ws[1]}"))); then
            box=${ws[0]} MAIN=${ws[1]}
        else
            box=${ws[1]} MAIN=${ws[0]}
        fi
        answer_question "$box" || fail "the recovery question did not close"
    else
        MAIN=$first
    fi
}

# Types the half and shows its voicing variants.
prepare_list() {
    move_editor_aside
    xdotool windowfocus --sync "$MAIN" 2>/dev/null || xdotool windowfocus "$MAIN"
    xdotool mousemove --window "$MAIN" 151 68 click 1  # the half's box
    sleep 0.2
    xdotool key --clearmodifiers ctrl+a BackSpace
    xdotool type --delay 40 'たけ'
    sleep 0.3
    xdotool mousemove --window "$MAIN" "${CANDIDATE[@]}" click 1
    sleep 0.5
}

# Opens the record question for the first variant; prints the question's window.
# When no question comes (xdotool lost the typed letters, so the list is empty), the
# half is typed again, up to three times.
open_question() {
    local attempt
    for attempt in 1 2 3; do
        move_editor_aside
        xdotool windowfocus --sync "$MAIN" 2>/dev/null || xdotool windowfocus "$MAIN"
        xdotool mousemove --window "$MAIN" "${FIRST_VARIANT[@]}" click --repeat 2 --delay 60 1
        wait_other_window_not_editor 4 && return 0
        prepare_list >&2
    done
    return 1
}

# Prints the record question: a visible window other than the main window with the
# program's title (the editor has its own title; tool tips have none).
wait_other_window_not_editor() {
    local end=$((SECONDS + ${1:-15})) w title
    while ((SECONDS < end)); do
        for w in $(visible_windows "$PID"); do
            [[ "$w" == "$MAIN" ]] && continue
            title=$(xdotool getwindowname "$w" 2>/dev/null)
            [[ "$title" == "$APP_TITLE" ]] || continue
            echo "$w"
            return 0
        done
        sleep 0.05
    done
    return 1
}

# Prints how many record lines the journal holds (0 without one). Any phrase counts:
# xdotool may drop the first letter it types after remapping a key.
journal_records() {
    "$DUMP" "$JOURNAL" 2>/dev/null | grep -cE '^[0-9]{4}/[0-9]{1,2}/[0-9]{1,2},[0-9]{2}:[0-9]{2},.+,$' || true
}

# Moves the editor, which opens over the main window after a record, out of its way
# (there is no window manager to raise windows here).
move_editor_aside() {
    local w
    for w in $(visible_windows "$PID"); do
        [[ "$(xdotool getwindowname "$w" 2>/dev/null)" == 回文ファイル* ]] &&
            xdotool windowmove --sync "$w" 0 700 2>/dev/null
    done
}

case "$MODE" in
signals)
    for sig in TERM HUP INT; do
        rm -f "$JOURNAL" "$SETTINGS"
        start_and_recover
        prepare_list
        box=$(open_question) || fail "SIG$sig: no record question"
        answer_question "$box" || fail "SIG$sig: the record question stayed"
        sleep 0.3
        kill -"$sig" "$PID"
        wait_gone "$PID" 15 || fail "SIG$sig: the program did not end"
        wait "$PID"
        status=$?
        [[ $status -eq 0 ]] || fail "SIG$sig: ended with status $status"
        grep -q '^\[PROGRAM\]' "$SETTINGS" 2>/dev/null || fail "SIG$sig: no settings written"
        [[ $(journal_records) -eq 1 ]] || fail "SIG$sig: the journal does not hold the record"
        # The next start offers it back; Yes puts it into the editor as unsaved text,
        # and an orderly end keeps it in the journal again.
        start_and_recover
        sleep 0.5
        kill -TERM "$PID"
        wait_gone "$PID" 15 || fail "SIG$sig: the restarted program did not end"
        wait "$PID"
        [[ $(journal_records) -eq 1 ]] || fail "SIG$sig: the text did not come back"
        log "SIG$sig: status 0, settings written, the record kept and offered back"
    done
    ;;
kills)
    rm -f "$JOURNAL"
    answered=0   # records whose question was answered before the kill
    mid=0        # trials killed with a record in flight
    for ((trial = 1; trial <= TRIALS; trial++)); do
        start_and_recover
        present=$(journal_records)
        ((present >= answered)) ||
            fail "trial $trial: $present of $answered answered records came back"
        answered=$present  # an in-flight record that made it counts from now on
        prepare_list
        count=$((1 + RANDOM % 3))
        inflight=0
        mid_record=0
        for ((r = 1; r <= count; r++)); do
            box=$(open_question) || fail "trial $trial: no record question"
            if ((r == count && RANDOM % 3 == 0)); then
                # Killed while the question is open, or just as it is answered.
                if ((RANDOM % 2)); then
                    # Answered, and killed a few milliseconds later, while the answer
                    # is being handled.
                    xdotool key --window "$box" Return 2>/dev/null
                    sleep "0.0$((RANDOM % 5))"
                    inflight=1
                fi
                mid=$((mid + 1))
                mid_record=1
                break
            fi
            answer_question "$box" || fail "trial $trial: the record question stayed"
            answered=$((answered + 1))
        done
        ((mid_record)) || sleep "0.$((RANDOM % 5))"
        kill -KILL "$PID"
        wait "$PID" 2>/dev/null
        present=$(journal_records)
        ((present >= answered && present <= answered + inflight)) ||
            fail "trial $trial: the journal holds $present records, $answered were answered"
        log "trial $trial: $answered answered, $present in the journal"
    done
    start_and_recover
    present=$(journal_records)
    kill -TERM "$PID"
    wait "$PID" 2>/dev/null
    ((present >= answered)) || fail "at the end: $present of $answered records came back"
    log "kills: $TRIALS trials ($mid with a record in flight), $answered records answered, none lost"
    ;;
*)
    fail "unknown mode $MODE"
    ;;
esac
log "PASS"
