#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (address and undefined-behaviour
# sanitizers) in a build folder of their own, then runs each for a fixed number of
# runs, starting from its seed corpus in fuzz/corpus/.
#
#   scripts/fuzz.sh [RUNS]          RUNS per target (default: $FUZZ_RUNS, else 4000)
#
# Environment: FUZZ_BUILD  the build folder (default: build-fuzz in the source tree)
#              FUZZ_JOBS   parallel build jobs (default: nproc)
#              FUZZ_TARGETS the targets to run (default: "engine textfile profile exec
#                           dictionary sequence")
#
# New inputs that reach new code are kept in $FUZZ_BUILD/corpus/<target>, so later
# runs start from them; an input that breaks a property or crashes is written to
# $FUZZ_BUILD/artifacts/ and the script ends with the command that replays it.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${FUZZ_BUILD:-$root/build-fuzz}
[[ "$build" = /* ]] || build=$root/$build
runs=${1:-${FUZZ_RUNS:-4000}}
jobs=${FUZZ_JOBS:-$(nproc)}
read -r -a targets <<<"${FUZZ_TARGETS:-engine textfile profile exec dictionary sequence}"

if ! [[ "$runs" =~ ^[0-9]+$ ]] || [[ "$runs" -eq 0 ]]; then
    echo "fuzz: RUNS must be a positive number, not '$runs'" >&2
    exit 2
fi

started=$(date +%s)

# Only the engine, the platform and reading layers and the fuzz targets are built; the tests and
# benchmarks are left out of this configuration.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMIRAMO_FUZZ=ON -DMIRAMO_BUILD_TESTS=OFF -DMIRAMO_BUILD_BENCH=OFF >/dev/null
# (Outside the settings of a calling make, so that its nested makes stay quiet.)
env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
    cmake --build "$build" -j"$jobs" --target "${targets[@]/#/fuzz_}"
built=$(date +%s)

# The file targets save through fsync'ed writes; in a memory file system they stay fast.
scratch_parent=${TMPDIR:-/tmp}
[[ -d /dev/shm && -w /dev/shm ]] && scratch_parent=/dev/shm
scratch=$(mktemp -d "$scratch_parent/miramo-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$build/artifacts"
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1}

printf '%-10s %10s %10s %8s\n' target runs exec/s seconds
status=0
for t in "${targets[@]}"; do
    work=$build/corpus/$t
    mkdir -p "$work"
    log=$build/fuzz_$t.log
    t0=$(date +%s)
    if TMPDIR=$scratch "$build/fuzz/fuzz_$t" -runs="$runs" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$t-" "$work" "$root/fuzz/corpus/$t" >"$log" 2>&1; then
        done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        printf '%-10s %10s %10s %8s\n' "$t" "$done_runs" "$rate" $(($(date +%s) - t0))
    else
        status=1
        echo "fuzz_$t FAILED; the end of its log ($log):" >&2
        grep -E 'property broken|ERROR|SUMMARY|Test unit written' "$log" >&2 || tail -n 30 "$log" >&2
        artifact=$(sed -n 's/.*Test unit written to //p' "$log" | tail -n 1)
        if [[ -n "$artifact" ]]; then
            echo "replay: $build/fuzz/fuzz_$t $artifact" >&2
        fi
    fi
done

echo "fuzz: build $((built - started)) s, runs $(($(date +%s) - built)) s, $runs runs per target"
exit $status
