#!/usr/bin/env bash
# Stress test of the single instance, with the real program under Xvfb: many starts
# at once end with exactly one running instance, every other start answered and
# ended with status 0; then the survivor is killed with SIGKILL and a second wave
# of starts at once again leaves exactly one.
# Usage: single_instance_stress.sh <path to miramo> [first wave] [second wave]

source "${BASH_SOURCE[0]%/*}/x11_harness.sh"

MIRAMO=${1:?usage: $0 <path to miramo> [first wave] [second wave]}
FIRST_WAVE=${2:-50}
SECOND_WAVE=${3:-10}
[[ -x "$MIRAMO" ]] || fail "$MIRAMO is not an executable"
setup_x11
NAME=$(basename "$MIRAMO")

# Starts $2 copies at once, answers every box until one instance is left, and
# sets SURVIVOR to that instance's pid. $1 names the wave in the log.
run_wave() {
    local what=$1 count=$2 pids=() pid i status alive window title answered=0
    local end=$((SECONDS + 240))
    for ((i = 0; i < count; i++)); do
        start_program pid "$MIRAMO"
        pids+=("$pid")
    done
    log "$what: $count starts at once"

    local survivor="" ended=0 zero=0 holder
    declare -A done_pids=()
    while ((SECONDS < end)); do
        alive=()
        for pid in "${pids[@]}"; do
            [[ -n "${done_pids[$pid]:-}" ]] && continue
            if kill -0 "$pid" 2>/dev/null; then
                alive+=("$pid")
            else
                wait "$pid"
                status=$?
                done_pids[$pid]=1
                ((ended++))
                ((status == 0)) && ((zero++))
                ((status == 0)) || log "$what: start $pid ended with status $status"
            fi
        done
        if ((${#alive[@]} == 1 && ended == count - 1)); then
            survivor=${alive[0]}
            break
        fi
        # Answer every box that shows: the windows of every start but the one that
        # holds the lock (whose pid the lock file names), which shows the main window.
        # (The box and the main window have the same caption, the program's name.)
        holder=$(head -n1 "$LOCK" 2>/dev/null)
        if [[ -n "$holder" ]]; then
            for pid in "${alive[@]}"; do
                [[ "$pid" == "$holder" ]] && continue
                for window in $(visible_windows "$pid"); do
                    press_return_in "$window" 2>/dev/null
                    ((answered++))
                done
            done
        fi
        sleep 0.2
    done
    [[ -n "$survivor" ]] || fail "$what: ${#alive[@]} starts still running after 240 s: ${alive[*]}"
    ((zero == count - 1)) || fail "$what: only $zero of $((count - 1)) refused starts ended with status 0"
    window=$(wait_window "$survivor" 30) || fail "$what: the survivor $survivor shows no window"
    title=$(xdotool getwindowname "$window")
    [[ "$title" == "$MAIN_TITLE" ]] || fail "$what: the survivor shows \"$title\", not the main window"
    mapfile -t running < <(our_processes "$NAME")
    [[ ${#running[@]} -eq 1 ]] || fail "$what: ${#running[@]} instances run: ${running[*]}"
    log "$what: one instance ($survivor) runs; $ended starts refused and ended with status 0 ($answered answers pressed)"
    SURVIVOR=$survivor
}

# The main window's title, from a single start.
start_program probe "$MIRAMO"
window=$(wait_window "$probe" 30) || fail "a single start shows no window"
MAIN_TITLE=$(xdotool getwindowname "$window")
kill -KILL "$probe"
wait "$probe" 2>/dev/null
# The waves start without a lock file beside the settings file.
LOCK="$XDG_CONFIG_HOME/$NAME/$NAME.lock"
rm -f "$LOCK"

SURVIVOR=""
run_wave "first wave" "$FIRST_WAVE"
kill -KILL "$SURVIVOR"
wait "$SURVIVOR" 2>/dev/null
log "killed $SURVIVOR with SIGKILL"
run_wave "second wave" "$SECOND_WAVE"
log "PASS"
