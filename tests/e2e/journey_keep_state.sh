#!/usr/bin/env bash
# Options and window place kept from one run to the next, on the real program under Xvfb:
#   in the 設定 dialog tick 終了時の状態を保存する, choose ファイルの先頭に追加 and another
#   palindrome file; move the main window; ファイル → 終了;
#   the settings file holds the eight options and the place; a new start puts the
#   window at the same place and size, the editor names the chosen file, and new
#   records go to the top of it; a second exit stores the same options and place.
# Usage: journey_keep_state.sh <path to miramo> <path to miramo-cli>

source "${BASH_SOURCE[0]%/*}/journey_lib.sh"
setup_x11

kept="$HOME/Documents/kept.csv"
settings=$(settings_file)

# Prints the value of key $2 in section $1 of the settings file (CR LF lines).
setting() {
    tr -d '\r' <"$settings" | awk -v section="[$1]" -v key="$2" '
        /^\[/ { inside = ($0 == section) }
        inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }'
}

# Checks that key $2 of section $1 holds $3.
expect_setting() {
    local value
    value=$(setting "$1" "$2")
    [[ "$value" == "$3" ]] || fail "[$1] $2 is \"$value\" in the settings file, not \"$3\""
}

# Checks the stored options and place: the three changed in the dialog, the others at
# their defaults, the window at 100,80 in its own size, in the normal state.
expect_kept() {
    expect_setting OPTION SaveStatus 1
    expect_setting OPTION Addtop 1
    expect_setting OPTION FileName "$kept"
    expect_setting OPTION BlankLetter "$(printf '＿' | iconv -f UTF-8 -t CP932)"
    expect_setting OPTION ImeOn 1
    expect_setting OPTION AutoFill 1
    expect_setting OPTION RandomLength 0
    expect_setting OPTION CloseQuery 0
    expect_setting POSITION Left 100
    expect_setting POSITION Top 80
    expect_setting POSITION Right $((100 + width))
    expect_setting POSITION Bottom $((80 + height))
    expect_setting POSITION State 0
}

start_miramo
read -r _ _ width height <<<"$(window_geometry "$MAIN")"

menu_item "$MAIN" o s
wait_box dialog "設定"
read -r x y _ _ <<<"$(settled_geometry "$dialog")"
log "the dialog $dialog stands at $x,$y"
focus "$dialog"
# Places in the dialog: the check box 終了時の状態を保存する in the group 終了時, the
# button ファイルの先頭に追加 in the group 作成した回文は, and the file-name box.
click_at $((x + 260)) $((y + 290))
click_at $((x + 100)) $((y + 222))
click_at $((x + 180)) $((y + 170))
keys_in "$dialog" ctrl+a
type_in "$dialog" "$kept"
keys_in "$dialog" alt+s
wait_window_hidden "$dialog" "$WAIT" || fail "設定(&S) did not close the dialog"

xdotool windowmove --sync "$MAIN" 100 80
[[ "$(window_geometry "$MAIN")" == "100 80 $width $height" ]] ||
    fail "the main window did not move to 100,80: $(window_geometry "$MAIN")"
quit_plainly

[[ -f "$settings" ]] || fail "the exit wrote no settings file $settings"
expect_kept
log "the settings file holds the options and the place 100,80"

start_miramo
[[ "$(window_geometry "$MAIN")" == "100 80 $width $height" ]] ||
    fail "the main window comes back at $(window_geometry "$MAIN"), not 100 80 $width $height"
log "the main window comes back at 100,80 in its size ${width}x$height"

PALINDROME_FILE=$kept
pick_odd_candidate たけ
record_variant Home
first=$PHRASE
record_variant End
save_in_editor
ok=0
for minutes in 0 1 2; do
    file_has_record "$kept" "" "$PHRASE" "$(record_line "$first" "$minutes")\r\n" 2>/dev/null && ok=1
done
((ok)) || { od -c "$kept" | head; fail "$kept does not hold the second record above the first"; }
log "new records go to the top of $kept"

close_editor
quit_plainly
expect_kept
finish
