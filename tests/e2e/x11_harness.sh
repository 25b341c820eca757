# Shared pieces of the end-to-end tests: a private X server, a private home, and
# helpers to find and answer the program's windows. Sourced by the test scripts.
#
# Requires: Xvfb, xdotool; the journeys also xclip and xmodmap. A test that lacks
# them exits with status 77 (skipped).

set -uo pipefail

SKIP=77
E2E_TMP=""
XVFB_PID=""
STARTED_PIDS=()

log() { printf '[%(%T)T] %s\n' -1 "$*" >&2; }

fail() {
    log "FAIL: $*"
    declare -F report_failure >/dev/null && report_failure
    exit 1
}

skip() {
    log "SKIPPED: $*"
    exit "$SKIP"
}

# Ends every process this test started, then the X server, then removes the home.
cleanup() {
    local pid
    for pid in "${STARTED_PIDS[@]}"; do
        kill -KILL "$pid" 2>/dev/null
    done
    for pid in "${STARTED_PIDS[@]}"; do
        wait "$pid" 2>/dev/null
    done
    if [[ -n "$XVFB_PID" ]]; then
        kill "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
    fi
    [[ -n "$E2E_TMP" ]] && rm -rf "$E2E_TMP"
}

# Checks the tools, makes the private home and starts Xvfb on a free display.
setup_x11() {
    local tool
    for tool in Xvfb xdotool; do
        command -v "$tool" >/dev/null 2>&1 ||
            skip "$tool is not installed (scripts/install-deps.sh installs it)"
    done
    trap cleanup EXIT

    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/miramo-e2e.XXXXXX") || fail "no temporary folder"
    export HOME="$E2E_TMP/home"
    export XDG_CONFIG_HOME="$HOME/.config"
    export XDG_DATA_HOME="$HOME/.local/share"
    export XDG_CACHE_HOME="$HOME/.cache"
    export XDG_STATE_HOME="$HOME/.local/state"
    export XDG_RUNTIME_DIR="$E2E_TMP/runtime"
    mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$HOME/Documents"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
    unset XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID WAYLAND_DISPLAY SESSION_MANAGER
    export QT_QPA_PLATFORM=xcb
    export LANG=C.UTF-8

    # -displayfd picks a free display number atomically and reports it once listening.
    local fifo="$E2E_TMP/displayfd"
    mkfifo "$fifo"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" \
        >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local display=""
    read -r -t 30 display <"$fifo" || true
    [[ -n "$display" ]] || { cat "$E2E_TMP/xvfb.log"; fail "Xvfb did not start"; }
    export DISPLAY=":$display"
    log "Xvfb on $DISPLAY, home in $E2E_TMP"
}

# Starts a program in the background; its pid goes to the variable named by $1.
start_program() {
    local -n out=$1
    shift
    "$@" >>"$E2E_TMP/program.log" 2>&1 &
    out=$!
    STARTED_PIDS+=("$out")
}

# Prints the ids of the visible windows of process $1.
visible_windows() {
    xdotool search --all --onlyvisible --pid "$1" '' 2>/dev/null
}

# Prints the first visible window of process $1 once there is one; fails after $2 seconds.
wait_window() {
    local pid=$1 seconds=${2:-30} end=$((SECONDS + ${2:-30})) windows
    while ((SECONDS < end)); do
        windows=$(visible_windows "$pid")
        if [[ -n "$windows" ]]; then
            head -n1 <<<"$windows"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Returns whether process $1 has ended within $2 seconds.
wait_gone() {
    local pid=$1 end=$((SECONDS + ${2:-10}))
    while ((SECONDS < end)); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# Prints the pids of the processes named $1 that run in this test's private home.
our_processes() {
    local pid
    for pid in $(pgrep -x "$1"); do
        if tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null |
            grep -qxF "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR"; then
            echo "$pid"
        fi
    done
}

# Gives window $1 the keyboard focus and presses Return in it.
press_return_in() {
    xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
    xdotool key --clearmodifiers Return
}

# Prints the window that has the keyboard focus.
focused_window() {
    xdotool getwindowfocus -f 2>/dev/null
}

# --- Helpers of the journeys: windows by caption, keys, files, the clipboard ---

# A caption that the toolkit may add after a window's own (" — <application name>"),
# when the program sets one: a window is found with it too, and the journey checks the
# caption separately, so that a wrong caption is reported without hiding the rest.
CAPTION_SUFFIX=""

# Prints the visible window of process $1 whose caption is $2 (exactly, or followed by
# $CAPTION_SUFFIX) and whose id is not among the later arguments; fails after $3
# seconds. The caption is plain text, not a pattern.
wait_window_named() {
    local pid=$1 caption=$2 seconds=$3 end window id skip name
    shift 3
    end=$((SECONDS + seconds))
    while ((SECONDS < end)); do
        for window in $(visible_windows "$pid"); do
            skip=0
            for id in "$@"; do
                [[ "$window" == "$id" ]] && skip=1
            done
            ((skip)) && continue
            name=$(xdotool getwindowname "$window" 2>/dev/null)
            if [[ "$name" == "$caption" ||
                (-n "$CAPTION_SUFFIX" && "$name" == "$caption$CAPTION_SUFFIX") ]]; then
                echo "$window"
                return 0
            fi
        done
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# Returns whether window $1 is no longer visible within $2 seconds.
wait_window_hidden() {
    local window=$1 end=$((SECONDS + ${2:-10}))
    while ((SECONDS < end)); do
        xdotool search --all --onlyvisible --name '' 2>/dev/null | grep -qx "$window" || return 0
        sleep 0.1
    done
    return 1
}

# Lists the visible windows of process $1 with their captions (for failure reports).
describe_windows() {
    local window
    for window in $(visible_windows "$1"); do
        log "  window $window \"$(xdotool getwindowname "$window" 2>/dev/null)\" at $(window_geometry "$window")"
    done
}

# Gives window $1 the keyboard focus and waits until it has it. Without a window
# manager a window that is not focused this way gets keys only through the pointer,
# and the toolkit then does not count it active (its menus' access keys do nothing).
focus() {
    local window=$1 end=$((SECONDS + 10))
    while ((SECONDS < end)); do
        [[ "$(focused_window)" == "$window" ]] && return 0
        xdotool windowfocus --sync "$window" 2>/dev/null || sleep 0.2
    done
    fail "window $window does not take the focus"
}

# Gives window $1 the focus and presses the keys that follow in it, one after another.
keys_in() {
    local window=$1 key
    shift
    focus "$window"
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.05
    done
}

# Prints the windows of process $1 that became visible since the list $2.
new_windows() {
    comm -13 <(sort <<<"$2") <(visible_windows "$1" | sort)
}

# Waits for a menu of process $1 to open (a window not in the list $2), presses the
# keys $3 in it (the item's access key; "s Return" where two items share it) and waits
# until it has closed; $4 names the menu.
pick_from_menu() {
    local pid=$1 before=$2 item_key=$3 what=$4 end popup="" window
    end=$((SECONDS + 10))
    while ((SECONDS < end)) && [[ -z "$popup" ]]; do
        popup=$(new_windows "$pid" "$before")
        [[ -n "$popup" ]] || sleep 0.1
    done
    [[ -n "$popup" ]] || fail "$what did not open"
    # shellcheck disable=SC2086 # the keys are separate words
    xdotool key --clearmodifiers --delay 150 $item_key
    for window in $popup; do
        wait_window_hidden "$window" 10 || fail "$what stayed open after $item_key"
    done
}

# Clicks mouse button $3 (default 1) at the screen point $1,$2. (xdotool's own --sync
# would wait in vain when the pointer is already there.)
click_at() {
    local X Y SCREEN WINDOW end=$((SECONDS + 10))
    xdotool mousemove "$1" "$2"
    while ((SECONDS < end)); do
        eval "$(xdotool getmouselocation --shell)"
        ((X == $1 && Y == $2)) && break
        sleep 0.05
    done
    xdotool click "${3:-1}"
}

# Opens a menu of window $1 with Alt and the menu's access key $2, then picks the item
# with access key $3.
menu_item() {
    local window=$1 pid before
    pid=$(xdotool getwindowpid "$window")
    focus "$window"
    before=$(visible_windows "$pid")
    xdotool key --clearmodifiers "alt+$2"
    pick_from_menu "$pid" "$before" "$3" "the menu alt+$2 of window $window"
}

# Right-clicks at the screen point $2,$3 over window $1, then picks the item with access
# key $4 from the context menu that opens.
context_menu_item() {
    local window=$1 pid before
    pid=$(xdotool getwindowpid "$window")
    focus "$window"
    before=$(visible_windows "$pid")
    click_at "$2" "$3" 3
    pick_from_menu "$pid" "$before" "$4" "the context menu at $2,$3"
}

# Keycodes that the keyboard map leaves free, and the characters bound to them so far.
declare -A BOUND_KEYS=()
FREE_KEYCODES=()

# Binds each character of $1 that no key types (kana, for instance) to a free keycode
# of the X server's keyboard map, once. xdotool could lend a key to such a character
# itself, but it takes the key back at once, and a program that reads the new map a
# moment later loses the character.
bind_keys_for() {
    local text=$1 i char
    if ((${#FREE_KEYCODES[@]} == 0)); then
        mapfile -t FREE_KEYCODES < <(xmodmap -pke | awk 'NF == 3 && $2 > 8 { print $2 }')
    fi
    for ((i = 0; i < ${#text}; i++)); do
        char=${text:i:1}
        [[ "$char" == [[:print:]] && $(printf '%d' "'$char") -lt 128 ]] && continue
        [[ -n "${BOUND_KEYS[$char]:-}" ]] && continue
        # Two keys stay free for xdotool's own use.
        ((${#FREE_KEYCODES[@]} > 2)) || fail "no free key left to type $char"
        BOUND_KEYS[$char]=${FREE_KEYCODES[0]}
        FREE_KEYCODES=("${FREE_KEYCODES[@]:1}")
        xmodmap -e "keycode ${BOUND_KEYS[$char]} = $(printf 'U%04X' "'$char")" ||
            fail "xmodmap could not bind $char"
    done
}

# Types text $2 into window $1, kana included.
type_in() {
    bind_keys_for "$2"
    focus "$1"
    xdotool type --delay 30 "$2"
}

# Returns whether file $1 exists and has stopped growing within $2 seconds.
wait_file() {
    local path=$1 end=$((SECONDS + ${2:-20})) size="" last=""
    while ((SECONDS < end)); do
        if [[ -f "$path" ]]; then
            size=$(stat -c %s "$path")
            [[ "$size" == "$last" ]] && return 0
            last=$size
        fi
        sleep 0.2
    done
    return 1
}

# Prints the clipboard's text (UTF-8); empty when nothing offers text.
clipboard_text() {
    timeout 10 xclip -o -selection clipboard -target UTF8_STRING 2>/dev/null
}

# Prints the geometry of window $1 as "x y width height".
window_geometry() {
    local X Y WIDTH HEIGHT WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y $WIDTH $HEIGHT"
}

# Prints the geometry of window $1 ("x y width height") once two readings 0.3 s apart
# agree: a window that has just appeared may still be placed.
settled_geometry() {
    local last="" now end=$((SECONDS + 10))
    now=$(window_geometry "$1")
    while [[ "$now" != "$last" ]] && ((SECONDS < end)); do
        last=$now
        sleep 0.3
        now=$(window_geometry "$1")
    done
    echo "$now"
}

# Keeps a picture of the screen and the program's output when a test fails, in
# $E2E_ARTIFACTS when that is set (the build tree's tests set it).
report_failure() {
    [[ -n "${DISPLAY:-}" && -n "${E2E_ARTIFACTS:-}" ]] || return 0
    mkdir -p "$E2E_ARTIFACTS"
    local name
    name=$(basename "$0" .sh)
    if command -v import >/dev/null 2>&1 && import -window root "$E2E_ARTIFACTS/$name.png" 2>/dev/null; then
        log "the screen is kept in $E2E_ARTIFACTS/$name.png"
    fi
    [[ -f "$E2E_TMP/program.log" ]] && cp "$E2E_TMP/program.log" "$E2E_ARTIFACTS/$name.log"
}
