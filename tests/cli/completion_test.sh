#!/usr/bin/env bash
# What miramo-cli --help lists is what the bash completion offers and what the man
# page documents: completion_test.sh CLI COMPLETION MANPAGE.
#   CLI         the built miramo-cli
#   COMPLETION  data/miramo-cli.bash-completion
#   MANPAGE     the man page of miramo-cli as configured (not compressed)
# The commands and each command's options are read from --help, never listed here,
# so that a command or an option added to the program is checked without a word
# changed in this test.
set -euo pipefail

cli=$1
completion=$2
manpage=$3

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

help=$("$cli" --help)

# --- What --help lists ---------------------------------------------------------------
# A command's line: two spaces, its name, its usage ("[--top N] PHRASE..."), and
# after a gap of three spaces or more, perhaps the start of its description.
declare -A usage=()
commands=()
while IFS= read -r line; do
    if [[ $line =~ ^\ \ ([a-z][a-z0-9-]*)(\ .*)?$ ]]; then
        name=${BASH_REMATCH[1]}
        rest=${BASH_REMATCH[2]:-}
        commands+=("$name")
        usage[$name]=${rest%%   *}
    fi
done <<<"$help"
((${#commands[@]} > 0)) || {
    echo "FAIL: no command found in --help" >&2
    exit 1
}

# Prints the options a usage names ("[--top N]" gives --top), one a line, sorted.
options_of() {
    grep -oE -- '--[a-z0-9][a-z0-9-]*' <<<"$1" | LC_ALL=C sort -u || true
}
# Prints the options of a usage that take a value ("[--top N]": N), one a line.
valued_options_of() {
    grep -oE -- '--[a-z0-9][a-z0-9-]* [A-Z]' <<<"$1" | cut -d' ' -f1 | LC_ALL=C sort -u || true
}
# The options of the option list ("  --seed S  seed the generator"), "--" included.
listed=$(grep -oE -- '^  (-[a-z], )?--[a-z0-9-]*' <<<"$help" | sed 's/^ *\(-[a-z], \)\{0,1\}//' |
    LC_ALL=C sort -u)
# The options that belong to no command: the program's own (--version), and --help,
# which every command takes.
all_command_options=$(for c in "${commands[@]}"; do options_of "${usage[$c]}"; done | LC_ALL=C sort -u)
program_options=$( (
    echo --help
    comm -23 <(echo "$listed") <(echo "$all_command_options") | grep -vx -- '--' || true
) | LC_ALL=C sort -u)

# Prints the lines of $1 and $2 that differ, as diff does.
differ() {
    diff <(echo "$1") <(echo "$2") | grep '^[<>]' | tr '\n' ' ' || true
}

# --- The completion ----------------------------------------------------------------------
# Prints the words the completion offers after the words given (the last one is the
# word being completed), one a line, sorted.
offered() {
    bash --norc --noprofile -c '
        source "$1"; shift
        COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
        _miramo_cli
        ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}"' \
        _ "$completion" miramo-cli "$@" | LC_ALL=C sort -u
}

want=$(printf '%s\n' "${commands[@]}" | LC_ALL=C sort -u)
got=$(offered "")
[[ "$got" == "$want" ]] || fail "the completion's commands differ from --help's (< --help, > completion): $(differ "$want" "$got")"

got=$(offered -)
[[ "$got" == "$program_options" ]] ||
    fail "the completion's options before a command differ (< --help, > completion): $(differ "$program_options" "$got")"

for command in "${commands[@]}"; do
    want=$( (
        options_of "${usage[$command]}"
        echo --help
        echo --
    ) | LC_ALL=C sort -u)
    got=$(offered "$command" --)
    [[ "$got" == "$want" ]] ||
        fail "the completion's options of $command differ (< --help, > completion): $(differ "$want" "$got")"
    # The value after an option is the user's own: nothing is offered for it.
    for option in $(valued_options_of "${usage[$command]}"); do
        got=$(offered "$command" "$option" "")
        [[ -z "$got" ]] || fail "the completion offers words for the value of $command $option: $got"
    done
done

# --- The man page ------------------------------------------------------------------------
# Rendered as man shows it, one paragraph a line, without hyphenation.
page=$(LC_ALL=C.UTF-8 MANWIDTH=2000 MANROFFOPT='-rHY=0' man -l "$manpage" 2>/dev/null | col -bx)
# Prints the lines of the section named $1.
section() {
    awk -v name="$1" '/^[^ \t]/ { on = ($0 == name); next } on' <<<"$page"
}
synopsis=$(section 書式)
# Held whole: a grep -q that stops reading early would end the section in a broken pipe.
commands_section=$(section コマンド)
for command in "${commands[@]}"; do
    line=$(grep -E "^ +miramo-cli $command( |$)" <<<"$synopsis" || true)
    if [[ -z "$line" ]]; then
        fail "the man page's synopsis does not show $command"
        continue
    fi
    want=$(options_of "${usage[$command]}")
    got=$(options_of "$line")
    [[ "$got" == "$want" ]] ||
        fail "the man page's synopsis of $command differs (< --help, > man page): $(differ "$want" "$got")"
    grep -qE "^ {7}$command( |$)" <<<"$commands_section" ||
        fail "the man page does not describe the command $command"
done
# Every command option has an entry under OPTIONS, and the entry names every
# command that takes it, in brackets: "(variants, fill, rank)".
options=$(section オプション)
for option in $all_command_options; do
    entry=$(awk -v option="$option" '
        /^       [^ ]/ { on = (index($1, option) == 1 && (length($1) == length(option) ||
                                                       substr($1, length(option) + 1, 1) ~ /[=,]/)) }
        on' <<<"$options")
    if [[ -z "$entry" ]]; then
        fail "the man page has no entry for $option"
        continue
    fi
    named=$(grep -oE '\([a-z0-9, -]+\)' <<<"$entry" | grep -oE '[a-z0-9-]+' | LC_ALL=C sort -u || true)
    for command in "${commands[@]}"; do
        if options_of "${usage[$command]}" | grep -qx -- "$option"; then
            grep -qx -- "$command" <<<"$named" || fail "the man page's entry for $option does not name $command"
        fi
    done
done

if ((failures > 0)); then
    echo "$failures difference(s) between --help, the completion and the man page" >&2
    exit 1
fi
echo "--help, the completion and the man page agree: ${#commands[@]} commands"
