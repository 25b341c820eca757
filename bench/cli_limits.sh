#!/usr/bin/env bash
# The inputs that miramo-cli must refuse at once or answer within about 500 MB and
# 20 seconds: each is run under /usr/bin/time, and its elapsed time, peak resident
# memory and exit status are printed with the first line it wrote to standard error.
# A figure over a goal is marked MISSED; the script's status is 1 when any is.
#
# Usage: bench/cli_limits.sh build/cli/miramo-cli
# (rank and read need the dictionary, package mecab-naist-jdic.)
set -uo pipefail

cli=${1:?usage: cli_limits.sh MIRAMO-CLI}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The letters of $2 repeated to $1 letters.
repeat() {
    python3 -c 'import sys; n = int(sys.argv[1]); u = sys.argv[2]; print((u * (n // len(u) + 1))[:n])' "$1" "$2"
}

repeat 1000 たけやぶやけた >"$work/t1000"
repeat 2000 たけやぶやけた >"$work/t2000"
repeat 8000 たけやぶやけた >"$work/t8000"
repeat 65533 か >"$work/ka65533"
repeat 1000 か >"$work/ka1000"
repeat 1000000 あいうえおかきくけこさしすせそたちつてと >"$work/k1m"
repeat 4000 竹藪焼けた寝付き良い狐長き夜の遠の眠りの >"$work/r4000"
repeat 4000 ・ >"$work/dots4000"
printf 'たけやぶやけた\nしんぶんし\n\n' >"$work/three"
{
    for i in $(seq 1 4999); do echo たけやふやけた; done
    echo
    for i in $(seq 1 5000); do echo しんふんし; done
} >"$work/lines10k"

missed=0
# run NAME INPUT COMMAND...: one line of figures.
run() {
    local name=$1 input=$2
    shift 2
    local status
    /usr/bin/time -q -f '%e %M' -o "$work/time" "$@" <"$input" >"$work/out" 2>"$work/err"
    status=$?
    read -r seconds kb <"$work/time"
    local mb=$((kb / 1024)) mark=""
    if (($(echo "$seconds > 20" | bc) || mb > 500)); then
        mark=" MISSED"
        missed=1
    fi
    printf '%-44s %7.2f s %6d MB  status %d  %d lines%s  %s\n' "$name" "$seconds" "$mb" "$status" \
        "$(wc -l <"$work/out")" "$mark" "$(head -n 1 "$work/err")"
}

run "rank --top 10, 1000 letters" "$work/t1000" "$cli" rank --top 10
run "rank --top 1000, 1000 letters" "$work/t1000" "$cli" rank --top 1000
run "rank --top 10, 1000 か" "$work/ka1000" "$cli" rank --top 10
run "rank --top 10, 2000 letters" "$work/t2000" "$cli" rank --top 10
run "rank --top 10, 8000 letters" "$work/t8000" "$cli" rank --top 10
run "rank --top 10, 65533 letters" "$work/ka65533" "$cli" rank --top 10
run "rank, 1594323 variants of 20 letters" /dev/null "$cli" rank はひふへほははほへふひはへなにねのまみむ
run "rank ー" /dev/null "$cli" rank ー
run "read, 4000 letters" "$work/r4000" "$cli" read
run "read, 4000 ・" "$work/dots4000" "$cli" read
run "read, 1000000 letters" "$work/k1m" "$cli" read
run "variants --top 1, っ and 30 は" /dev/null "$cli" variants --top 1 っははははははははははははははははははははははははははははははは
run "read, three lines and a blank one" "$work/three" "$cli" read
run "rank --top 1, 10000 lines, one blank" "$work/lines10k" "$cli" rank --top 1
run "read, 10000 lines, one blank" "$work/lines10k" "$cli" read
exit $missed
