# The steps that the user's journeys share: start the program, type a half, pick a
# candidate, record a variant, open, read, save and close the editor, quit. Sourced by
# the journey scripts.
#
# Usage of every journey: <script> <path to miramo> <path to miramo-cli>

source "${BASH_SOURCE[0]%/*}/x11_harness.sh"

MIRAMO=${1:?usage: $0 <path to miramo> <path to miramo-cli>}
CLI=${2:?usage: $0 <path to miramo> <path to miramo-cli>}
[[ -x "$MIRAMO" ]] || fail "$MIRAMO is not an executable"
[[ -x "$CLI" ]] || fail "$CLI is not an executable"
for tool in xclip xmodmap iconv; do
    command -v "$tool" >/dev/null 2>&1 ||
        skip "$tool is not installed (scripts/install-deps.sh installs it)"
done

TITLE="ミラモ"
# Each wait may take this long on a busy machine; nothing waits longer than needed.
WAIT=30
# Qt may show a window's caption followed by " — " and the application's name.
CAPTION_SUFFIX=" — $TITLE"
# Captions that differ from what the program should show; reported at the end.
CAPTION_FAULTS=()
# Whether the keyboard focus stands on the tabs of the variation side (after a pick).
FOCUS_ON_TABS=0

# Where the program keeps its files in the private home.
settings_file() { echo "$XDG_CONFIG_HOME/miramo/miramo.ini"; }
default_palindrome_file() { echo "$HOME/Documents/miramo.csv"; }

# The palindrome file in use; a journey that changes it sets PALINDROME_FILE.
current_palindrome_file() { echo "${PALINDROME_FILE:-$(default_palindrome_file)}"; }

# Notes a fault when window $1's caption is not exactly $2.
check_caption() {
    local name fault known
    name=$(xdotool getwindowname "$1" 2>/dev/null)
    [[ "$name" == "$2" ]] && return 0
    fault="\"$name\" instead of \"$2\""
    for known in "${CAPTION_FAULTS[@]}"; do
        [[ "$known" == "$fault" ]] && return 0
    done
    log "wrong caption: $fault"
    CAPTION_FAULTS+=("$fault")
}

# Waits for the visible window of the program with caption $2 (not one of the later
# ids), checks its caption and puts its id into the variable named $1; fails after
# $WAIT seconds.
wait_captioned() {
    local -n wc_out_=$1
    local caption=$2
    shift 2
    wc_out_=$(wait_window_named "$PID" "$caption" "$WAIT" "$@") || {
        describe_windows "$PID"
        fail "no window \"$caption\" appeared"
    }
    check_caption "$wc_out_" "$caption"
}

# Ends the journey: it passes only when every caption was right as well.
finish() {
    if ((${#CAPTION_FAULTS[@]})); then
        local fault
        for fault in "${CAPTION_FAULTS[@]}"; do
            log "wrong caption: $fault"
        done
        fail "${#CAPTION_FAULTS[@]} window(s) showed a wrong caption"
    fi
    log "PASS"
    exit 0
}

# Starts the program; its pid goes to PID and its main window to MAIN.
start_miramo() {
    start_program PID "$MIRAMO"
    EDITOR_PLACED=0
    wait_captioned MAIN "$TITLE"
    log "miramo $PID: main window $MAIN at $(window_geometry "$MAIN")"
}

# Waits for a message box of the program captioned $2 that is neither the main window
# nor one of the later ids; its id goes into the variable named $1.
wait_box() {
    local -n wb_out_=$1
    local caption=$2
    shift 2
    wait_captioned wb_out_ "$caption" "$MAIN" "$@"
}

# Answers box $1 with key $2 (Return: the default button; alt+y: Yes; alt+n: No) and
# waits until the box has gone.
answer_box() {
    keys_in "$1" "$2"
    wait_window_hidden "$1" "$WAIT" || fail "box $1 stayed after $2"
}

# Called once the editor EDITOR shows: the first time in a run it must stand centred
# over the main window; then it is moved beside the main window, as a user would, so
# that it covers no part of the main window that the journey clicks.
editor_shown() {
    local mx my mw mh ex ey ew eh
    read -r mx my mw mh <<<"$(window_geometry "$MAIN")"
    if ((!EDITOR_PLACED)); then
        read -r ex ey ew eh <<<"$(window_geometry "$EDITOR")"
        local dx=$(((2 * ex + ew) - (2 * mx + mw))) dy=$(((2 * ey + eh) - (2 * my + mh)))
        ((dx * dx <= 4 && dy * dy <= 4)) ||
            fail "the editor opens at $ex,$ey (${ew}x$eh), not centred over the main window at $mx,$my (${mw}x$mh)"
        EDITOR_PLACED=1
    fi
    read -r ex ey _ _ <<<"$(window_geometry "$EDITOR")"
    # (xdotool would wait in vain for a window to reach the place where it already is)
    if ((ex != mx + mw + 8 || ey != my)); then
        xdotool windowmove --sync "$EDITOR" $((mx + mw + 8)) "$my"
    fi
}

# Prints the candidate of kind $2 (1 奇数句, 2 反転奇数句, 3 偶数句, 4 反転偶数句) of half $1.
candidate_of() {
    "$CLI" candidates "$1" | sed -n "${2}p" | cut -f2
}

# Types half $1 into the empty input box and clicks the candidate 奇数句 with the
# keyboard; the focus then stands on the variation side's tabs.
pick_odd_candidate() {
    type_in "$MAIN" "$1"
    # In the tab order the input box is followed by the spinner, おまかせ (disabled at
    # length 0, so skipped), かきまぜ and then 奇数句.
    keys_in "$MAIN" Tab Tab Tab space
    CANDIDATE=$(candidate_of "$1" 1)
    FOCUS_ON_TABS=1
}

# Records a voicing variant of the candidate picked last. Right after the pick, Tab
# moves from the tabs into the list, as a keyboard user does; later a click into the
# list gives it the focus. Key $1 (Home: the first entry, End: the last) and Space
# select, Enter asks the question and OK confirms. Sets PHRASE, and EDITOR to the
# editor that the recording opens.
record_variant() {
    local key=$1 x y width height box
    if ((FOCUS_ON_TABS)); then
        keys_in "$MAIN" Tab
        FOCUS_ON_TABS=0
    else
        read -r x y width height <<<"$(window_geometry "$MAIN")"
        # The voicing list fills the right-hand column below its tabs.
        focus "$MAIN"
        click_at $((x + width * 3 / 4)) $((y + height * 2 / 3))
    fi
    # Space selects the current entry also when the key did not move it there.
    keys_in "$MAIN" "$key" space Return
    wait_box box "$TITLE"
    answer_box "$box" Return
    if [[ "$key" == Home ]]; then
        PHRASE=$("$CLI" variants "$CANDIDATE" | head -n1)
    else
        PHRASE=$("$CLI" variants "$CANDIDATE" | tail -n1)
    fi
    wait_captioned EDITOR "回文ファイル - $(current_palindrome_file)" "$MAIN"
    editor_shown
    log "recorded $PHRASE; the editor $EDITOR shows"
}

# Prints the record line of phrase $1 made $2 minutes ago (0, 1, 2), as UTF-8 text
# without the line break: date, time, phrase and an empty last field.
record_line() {
    printf '%s,%s,' "$(date -d "-${2:-0} min" '+%Y/%-m/%-d,%H:%M')" "$1"
}

# Returns whether file $1 holds exactly the code page 932 bytes of: text $2, the record
# line of phrase $3 made within the last two minutes, CR LF, text $4 (UTF-8 texts given
# with printf escapes such as \r\n).
file_has_record() {
    local path=$1 before=$2 phrase=$3 after=$4 minutes
    for minutes in 0 1 2; do
        cmp -s "$path" <(printf "%b%s\r\n%b" "$before" "$(record_line "$phrase" "$minutes")" \
            "$after" | iconv -f UTF-8 -t CP932) && return 0
    done
    log "file $1 holds:"
    od -c "$path" | head -n 20 >&2
    return 1
}

# Puts the editor's whole text (UTF-8, "\n" line breaks) into EDITOR_TEXT, copied with
# the editor's own menu: 編集 → すべてを選択, then 編集 → コピー.
copy_editor_text() {
    menu_item "$EDITOR" e a
    menu_item "$EDITOR" e c
    EDITOR_TEXT=$(
        clipboard_text
        printf x
    )
    EDITOR_TEXT=${EDITOR_TEXT%x}
}

# Returns whether the editor's text is exactly $1 (printf escapes allowed).
editor_shows() {
    copy_editor_text
    [[ "${EDITOR_TEXT}x" == "$(printf "%bx" "$1")" ]] && return 0
    log "the editor holds: $(printf '%q' "$EDITOR_TEXT")"
    return 1
}

# Returns whether the editor's text is exactly $1 (printf escapes allowed) + the record
# line of phrase $2 + a line break + $3, with the record made within two minutes.
editor_has_record() {
    local minutes
    copy_editor_text
    for minutes in 0 1 2; do
        [[ "${EDITOR_TEXT}x" == "$(printf "%b%s\n%bx" "$1" "$(record_line "$2" "$minutes")" "$3")" ]] &&
            return 0
    done
    log "the editor holds: $(printf '%q' "$EDITOR_TEXT")"
    return 1
}

# Saves in the editor (ファイル → 上書き保存) and answers the message that names the file.
save_in_editor() {
    menu_item "$EDITOR" f s
    local box
    wait_box box "$TITLE" "$EDITOR"
    answer_box "$box" Return
}

# Closes the editor with ファイル → 閉じる (nothing is asked: it holds no changes).
close_editor() {
    menu_item "$EDITOR" f c
    wait_window_hidden "$EDITOR" "$WAIT" || {
        describe_windows "$PID"
        fail "the editor stayed open after 閉じる"
    }
}

# Opens the editor from the main menu (オプション → 回文ファイルを編集); sets EDITOR.
open_editor() {
    menu_item "$MAIN" o e
    wait_captioned EDITOR "回文ファイル - $(current_palindrome_file)" "$MAIN"
    editor_shown
}

# Waits for the program to end and checks that its exit status is 0.
expect_exit_ok() {
    local status
    wait_gone "$PID" "$WAIT" || {
        describe_windows "$PID"
        fail "the program did not end"
    }
    wait "$PID"
    status=$?
    [[ $status -eq 0 ]] || fail "the program ended with status $status"
    log "the program ended with status 0"
}

# Ends the program with ファイル → 終了 when nothing is left to ask.
quit_plainly() {
    menu_item "$MAIN" f x
    expect_exit_ok
}

# --- Recovery ---------------------------------------------------------------------

shot() {
    [[ -n "${SHOTS_DIR:-}" ]] || return 0
    mkdir -p "$SHOTS_DIR"
    import -window root "$SHOTS_DIR/$1.png" 2>/dev/null && log "picture: $SHOTS_DIR/$1.png"
}

# Starts the program when its start asks something: the main window and a box share
# the caption ミラモ, and the larger of the two is the main window. Sets PID, MAIN and BOX.
start_with_box() {
    local end=$((SECONDS + WAIT)) window area best=0 found=()
    start_program PID "$MIRAMO"
    EDITOR_PLACED=0
    while ((SECONDS < end)); do
        found=()
        for window in $(visible_windows "$PID"); do
            [[ "$(xdotool getwindowname "$window" 2>/dev/null)" == "$TITLE" ]] && found+=("$window")
        done
        ((${#found[@]} >= 2)) && break
        sleep 0.1
    done
    ((${#found[@]} >= 2)) || {
        describe_windows "$PID"
        fail "the start did not show its main window and a box"
    }
    for window in "${found[@]}"; do
        read -r _ _ w h <<<"$(settled_geometry "$window")"
        area=$((w * h))
        if ((area > best)); then
            best=$area
            MAIN=$window
        fi
    done
    for window in "${found[@]}"; do
        [[ "$window" != "$MAIN" ]] && BOX=$window
    done
    log "miramo $PID: main window $MAIN, box $BOX"
}

kill_program() {
    kill -KILL "$PID"
    wait "$PID" 2>/dev/null
    log "killed miramo $PID"
}

# Sets the palindrome file to $1 in the 設定 dialog (opened from the main window's
# pop-up menu) and confirms with 設定(&S); PALINDROME_FILE follows.
set_palindrome_file() {
    local x y width height dialog
    read -r x y width height <<<"$(window_geometry "$MAIN")"
    context_menu_item "$MAIN" $((x + 16)) $((y + height - 6)) "s Return"
    wait_box dialog "設定"
    read -r x y _ _ <<<"$(settled_geometry "$dialog")"
    focus "$dialog"
    click_at $((x + 180)) $((y + 170))
    keys_in "$dialog" ctrl+a
    type_in "$dialog" "$1"
    keys_in "$dialog" alt+s
    wait_window_hidden "$dialog" "$WAIT" || fail "設定(&S) did not close the dialog"
    PALINDROME_FILE=$1
}
