#!/usr/bin/env bash
# The installation as make install and make uninstall do it, one step per CTest test:
#   install_test.sh setup     BUILD SCRATCH          install into the prefix
#   install_test.sh files     BUILD SCRATCH EXPECTED every file in place, nothing else
#   install_test.sh validate  BUILD SCRATCH APP_ID   the desktop's own validators accept them
#   install_test.sh cli       BUILD SCRATCH          the installed miramo-cli and the man pages
#   install_test.sh uninstall BUILD SCRATCH          make uninstall leaves the prefix empty
#   install_test.sh existing  BUILD SCRATCH EXPECTED folders that were there before stay
# MIRAMO_INSTALLED_PREFIX names the prefix, a folder below SCRATCH whose name holds
# what a user's folders may: a space, Japanese letters, '$' and '"'.
set -euo pipefail

step=$1
build=$2
scratch=$3
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
prefix=${MIRAMO_INSTALLED_PREFIX:?}
[[ "$prefix" == "$scratch"/* ]] || {
    echo "FAIL: the prefix $prefix is not below $scratch" >&2
    exit 1
}
record="$scratch/record"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Prints every file and folder below $1, relative to it, sorted.
listing() {
    (cd "$1" && find . -mindepth 1 -printf '%P\n' | LC_ALL=C sort)
}

# Checks that the files below $1 are exactly those of the list $2.
same_files() {
    local found
    found=$(cd "$1" && find . -mindepth 1 ! -type d -printf '%P\n' | LC_ALL=C sort)
    if [[ "$found" != "$(LC_ALL=C sort "$2")" ]]; then
        diff <(LC_ALL=C sort "$2") <(printf '%s\n' "$found") >&2 || true
        fail "the files below $1 differ from $2 (< expected, > found)"
    fi
}

case "$step" in
setup)
    rm -rf -- "$scratch"
    mkdir -p -- "$prefix"
    "$source_dir/scripts/install.sh" "$build" "$prefix" "$record"
    ;;

files)
    expected=$4
    same_files "$prefix" "$expected"
    # The record lists the same files, by their absolute paths.
    absolute=$(realpath "$prefix")
    diff <(while IFS= read -r file; do printf '%s/%s\n' "$absolute" "$file"; done < "$expected" |
        LC_ALL=C sort) <(LC_ALL=C sort "$record/install_manifest.txt") >&2 ||
        fail "the record of the installation does not list the installed files"
    for program in miramo miramo-cli; do
        [[ -x "$prefix/bin/$program" ]] || fail "bin/$program is not executable"
    done
    while IFS= read -r file; do
        [[ -s "$prefix/$file" ]] || fail "$file is empty"
        [[ "$file" == bin/* || ! -x "$prefix/$file" ]] || fail "$file is executable"
    done < "$expected"
    gzip -t "$prefix"/share/man/man1/*.gz "$prefix/share/doc/miramo/changelog.gz"
    grep -q '<svg' "$prefix"/share/icons/hicolor/scalable/apps/*.svg || fail "the icon is no SVG image"
    ;;

validate)
    app_id=$4
    entry="$prefix/share/applications/$app_id.desktop"
    metainfo="$prefix/share/metainfo/$app_id.metainfo.xml"
    # Hints fail too (two main categories would list the program twice in a menu).
    complaints=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $complaints"
    [[ -z "$complaints" ]] || fail "desktop-file-validate: $complaints"
    # Warnings and hints fail too; pedantic remarks (the capitals of the id) do not.
    appstreamcli validate --no-net --strict --explain "$metainfo"
    # The metainfo and the entry belong together, and name what is installed.
    grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
        fail "the metainfo does not launch $app_id.desktop"
    grep -q '<content_rating type="oars-1.1"' "$metainfo" || fail "no content rating"
    grep -q '<summary xml:lang="ja">' "$metainfo" || fail "no Japanese summary"
    grep -q '<screenshot type="default">' "$metainfo" || fail "no screenshot"
    # The release says what it brings.
    tr -d '\n' < "$metainfo" | grep -q '<release [^>]*>[[:space:]]*<description>[[:space:]]*<p>' ||
        fail "the release has no description"
    # One main category (Education), so that menus list the program once; Languages
    # is an additional category of it.
    grep -qx 'Categories=Education;Languages;' "$entry" || fail "the entry's categories"
    grep -qx "Icon=$app_id" "$entry" || fail "the entry's Icon is not $app_id"
    # The man pages as lintian reads them: groff has no warnings.
    for page in "$prefix"/share/man/man1/*.1.gz; do
        warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
            man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
        [[ -z "$warnings" ]] || fail "$(basename "$page") has warnings: $warnings"
    done
    ;;

cli)
    cli="$prefix/bin/miramo-cli"
    "$cli" --help | grep -q '^使い方: miramo-cli コマンド' || fail "miramo-cli --help"
    expected=$'奇数句\tたけた\tok\n反転奇数句\tけたけ\tok\n偶数句\tたけけた\tok\n反転偶数句\tけたたけ\tok'
    [[ "$("$cli" candidates たけ)" == "$expected" ]] || fail "miramo-cli candidates たけ"
    status=0
    printf 'たけた\nたたた\n' | "$cli" check >/dev/null || status=$?
    [[ $status -eq 0 ]] || fail "miramo-cli check from standard input ended with $status"
    # man finds the page below the prefix, and it documents every command of --help.
    page=$(LC_ALL=C.UTF-8 MANWIDTH=100 man -M "$prefix/share/man" miramo-cli 2>/dev/null) ||
        fail "man -M PREFIX/share/man miramo-cli finds no page"
    for command in candidates variants fill parts check random shuffle find reverse; do
        grep -q "^  $command" <("$cli" --help) || fail "--help does not list $command"
        grep -q "miramo-cli $command" <<<"$page" || fail "the man page does not show $command"
    done
    LC_ALL=C.UTF-8 man -M "$prefix/share/man" -w miramo >/dev/null || fail "man finds no page of miramo"
    "$cli" --version | grep -q '^miramo-cli (ミラモ) V' || fail "miramo-cli --version"
    # The installed bash completion offers the commands, each command's options and the
    # kinds of parts lists, as bash asks for them.
    completes() { # completes EXPECTED WORD...: the words offered after WORD...
        local offered
        offered=$(bash --norc --noprofile -c '
            source "$1"; shift
            COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
            _miramo_cli; ((${#COMPREPLY[@]} == 0)) || printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | tr "\n" " "' \
            _ "$prefix/share/bash-completion/completions/miramo-cli" miramo-cli "${@:2}")
        [[ "$offered" == "$1" ]] || fail "completion of '${*:2}': '$offered', not '$1'"
    }
    completes "candidates check fill find parts random rank read reverse shuffle variants " ""
    completes "candidates check " c
    completes "--help --version " --
    completes "-- --count --cp932 --help " parts --
    completes "kesasake tomato " parts ""
    completes "--seed " random --s
    completes "" fill --blank ""
    completes "" check -- ""
    ;;

uninstall)
    "$source_dir/scripts/uninstall.sh" "$record"
    [[ -d "$prefix" ]] || fail "uninstall removed the prefix itself"
    left=$(listing "$prefix")
    [[ -z "$left" ]] || fail "uninstall left behind: $left"
    [[ ! -e "$record" ]] || fail "uninstall left its record behind"
    rm -rf -- "$scratch"
    ;;

existing)
    expected=$4
    # A prefix that already holds a share/ with another program's entry and an empty man/.
    here="$scratch-existing"
    prefix="$here/prefix"
    record="$here/record"
    rm -rf -- "$here"
    mkdir -p -- "$prefix/share/applications" "$prefix/share/man"
    echo other > "$prefix/share/applications/other.desktop"
    before=$(listing "$prefix")
    # Installed twice (the second time over the first), then uninstalled once.
    "$source_dir/scripts/install.sh" "$build" "$prefix" "$record" >/dev/null
    "$source_dir/scripts/install.sh" "$build" "$prefix" "$record" >/dev/null
    cp -- "$expected" "$here/expected"
    echo share/applications/other.desktop >> "$here/expected"
    same_files "$prefix" "$here/expected"
    "$source_dir/scripts/uninstall.sh" "$record" >/dev/null
    after=$(listing "$prefix")
    [[ "$after" == "$before" ]] || fail "uninstall changed what was there before:
$(diff <(echo "$before") <(echo "$after"))"
    # A second uninstall finds nothing to do.
    "$source_dir/scripts/uninstall.sh" "$record" | grep -q '^Nothing to uninstall' ||
        fail "a second uninstall did not say that nothing is installed"
    rm -rf -- "$here"
    ;;

*)
    fail "unknown step $step"
    ;;
esac
