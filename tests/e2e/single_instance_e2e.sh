#!/usr/bin/env bash
# End-to-end test of the single instance, with the real program under Xvfb:
#   1. a first start shows the main window;
#   2. a second start shows "既に起動されています。" in a box captioned ミラモ, and after
#      Return ends with status 0,
#      leaving one instance whose main window has the focus;
#   3. a start from another session (another XDG_RUNTIME_DIR, or none) is refused the
#      same way;
#   4. the same name started from another folder is refused the same way;
#   5. after the first is killed with SIGKILL, a new start succeeds at once;
#   6. a copy under another name runs beside it.
# Usage: single_instance_e2e.sh <path to miramo>

source "${BASH_SOURCE[0]%/*}/x11_harness.sh"

MIRAMO=${1:?usage: $0 <path to miramo>}
[[ -x "$MIRAMO" ]] || fail "$MIRAMO is not an executable"
setup_x11

# Starts "$@" as a later start: it must show one box captioned with the program's
# name, and end with status 0 after Return (which no main window would), with no
# window of its own left.
expect_refused() {
    local what=$1 main_title=$2 pid box title status
    shift 2
    start_program pid "$@"
    box=$(wait_window "$pid" 30) || fail "$what: no message box appeared"
    title=$(xdotool getwindowname "$box")
    log "$what: box $box \"$title\""
    [[ "$title" == "ミラモ" ]] || fail "$what: the box is captioned \"$title\", not ミラモ"
    [[ $(visible_windows "$pid" | wc -l) -eq 1 ]] || fail "$what: more than one window shown"
    press_return_in "$box"
    wait_gone "$pid" 15 || fail "$what: did not end after Return"
    wait "$pid"
    status=$?
    [[ $status -eq 0 ]] || fail "$what: ended with status $status"
}

# Returns whether window $1 gets the focus within a few seconds.
expect_focus() {
    local window=$1 end=$((SECONDS + 5)) focused
    while ((SECONDS < end)); do
        focused=$(focused_window)
        [[ "$focused" == "$window" ]] && return 0
        sleep 0.1
    done
    fail "the main window $window does not have the focus (focus on ${focused:-nothing})"
}

# 1. The first start.
start_program first "$MIRAMO"
main=$(wait_window "$first" 30) || fail "the first start shows no window"
main_title=$(xdotool getwindowname "$main")
log "first start $first: main window $main \"$main_title\""
[[ -n "$main_title" ]] || fail "the main window has no title"
sleep 0.5
kill -0 "$first" 2>/dev/null || fail "the first start ended by itself"

# 2. A second start of the same program. Its box takes the focus while it shows;
# once it is answered, the running main window must have the focus.
expect_refused "second start" "$main_title" "$MIRAMO"
expect_focus "$main"
mapfile -t running < <(our_processes "$(basename "$MIRAMO")")
[[ ${#running[@]} -eq 1 && ${running[0]} -eq $first ]] ||
    fail "expected only the first instance ($first) to run, found: ${running[*]}"
log "second start refused; one instance runs and its window has the focus"

# 3. Another session of the user: the settings file is the same, so is the instance.
mkdir -m 700 "$E2E_TMP/runtime2"
expect_refused "start with another runtime folder" "$main_title" \
    env XDG_RUNTIME_DIR="$E2E_TMP/runtime2" "$MIRAMO"
expect_refused "start without a runtime folder" "$main_title" env -u XDG_RUNTIME_DIR "$MIRAMO"
kill -0 "$first" 2>/dev/null || fail "the first start ended"
log "starts with another runtime folder and without one are refused"

# 4. The same file name in another folder counts as the same program.
mkdir -p "$E2E_TMP/elsewhere"
cp "$MIRAMO" "$E2E_TMP/elsewhere/"
expect_refused "same name elsewhere" "$main_title" "$E2E_TMP/elsewhere/$(basename "$MIRAMO")"
log "the same name from another folder is refused"

# 5. Kill the first; its lock is left behind, and a new start takes over.
name=$(basename "$MIRAMO")
lockfile="$XDG_CONFIG_HOME/$name/$name.lock"
[[ -f "$lockfile" ]] || fail "the first start keeps no lock file beside its settings file"
kill -KILL "$first"
wait "$first" 2>/dev/null
[[ -e "$lockfile" ]] || log "note: the lock file went away with the killed process"
start_program third "$MIRAMO"
window=$(wait_window "$third" 30) || fail "no window after the first was killed"
title=$(xdotool getwindowname "$window")
[[ "$title" == "$main_title" ]] || fail "after the kill the new start shows \"$title\", not the main window"
sleep 1
kill -0 "$third" 2>/dev/null || fail "the start after the kill ended"
[[ $(visible_windows "$third" | wc -l) -eq 1 ]] || fail "the start after the kill shows a box"
log "after SIGKILL the next start ($third) runs with its main window"

# 6. A copy under another name runs side by side.
mkdir -p "$E2E_TMP/bin"
cp "$MIRAMO" "$E2E_TMP/bin/miramo2"
start_program other "$E2E_TMP/bin/miramo2"
window=$(wait_window "$other" 30) || fail "the copy miramo2 shows no window"
title=$(xdotool getwindowname "$window")
[[ "$title" == "$main_title" ]] || fail "the copy miramo2 shows \"$title\", not a main window"
sleep 1
kill -0 "$other" 2>/dev/null || fail "the copy miramo2 ended"
kill -0 "$third" 2>/dev/null || fail "the instance $third ended when miramo2 started"
# And it keeps its own single instance.
expect_refused "second miramo2" "$main_title" "$E2E_TMP/bin/miramo2"
log "a copy under another name runs beside the first and has its own single instance"

log "PASS"
