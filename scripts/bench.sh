#!/usr/bin/env bash
# Runs every benchmark program that the build produced.
set -euo pipefail
build=${1:-build}
for b in "$build"/bench/*_bench; do
    [[ -x "$b" ]] || continue
    echo "== $(basename "$b")"
    QT_QPA_PLATFORM=offscreen "$b"
done
echo "== first_record_bench"
bash "$(dirname "$0")/../bench/first_record_bench.sh" "$build/app/miramo" "$build/cli/miramo-cli"
