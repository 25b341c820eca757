# Shared pieces of the end-to-end tests: a private X server, a private home, and
# helpers to find and answer the program's windows. Sourced by the test scripts.
#
# Requires: Xvfb, xdotool. A test that lacks them exits with status 77 (skipped).

set -uo pipefail

SKIP=77
E2E_TMP=""
XVFB_PID=""
STARTED_PIDS=()

log() { printf '[%(%T)T] %s\n' -1 "$*"; }

fail() {
    log "FAIL: $*"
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
