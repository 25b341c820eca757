#!/usr/bin/env bash
# How long the first record into a large palindrome file takes to be durable on the
# real program under Xvfb: from OK in the record question to the journal on disk, for
# a palindrome file of 60 MB (code page 932) that the editor has not read yet.
# Usage: first_record_bench.sh <path to miramo> <path to miramo-cli> [megabytes]

source "${BASH_SOURCE[0]%/*}/../tests/e2e/journey_lib.sh"
MEGABYTES=${3:-60}
setup_x11
default=$(default_palindrome_file)
python3 - "$default" "$MEGABYTES" <<'PY'
import sys
line = '2026/1/1,00:00,たけやぶやけた,\r\n'.encode('cp932')
open(sys.argv[1], 'wb').write(line * ((int(sys.argv[2]) << 20) // len(line)))
PY
journal="$XDG_STATE_HOME/miramo/miramo.journal"
start_miramo
pick_odd_candidate たけ
keys_in "$MAIN" Tab End space Return
wait_box question "$TITLE"
start=$(date +%s%N)
keys_in "$question" Return
until [[ -s "$journal" ]]; do sleep 0.01; done
end=$(date +%s%N)
echo "first record durable after $(((end - start) / 1000000)) ms ($MEGABYTES MB palindrome file)"
kill -KILL "$PID"
finish
