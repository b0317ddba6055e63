#!/usr/bin/env bash
# Builds the benchmark (preset linux-bench: g++ -O3) and runs it: every
# conversion of the module through its exports against a baseline that
# replays exactly the code generator calls the module made, with the heap
# allocations per call. Prints Markdown tables, ready to paste.
#
#   scripts/bench.sh [--instructions] [--detail] [--filter TEXT]
#
# Without --instructions: module and baseline timed interleaved, batch after
# batch, the ratio the median of 31 batch pairs. With --instructions:
# instructions per call counted under Valgrind's callgrind (deterministic,
# the figure the README quotes). --detail adds a row for each designation;
# --filter TEXT keeps the operations whose name contains TEXT.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/linux-bench
cmake --preset linux-bench >/dev/null
cmake --build --preset linux-bench -j4 --target conversion_bench >/dev/null
bench="$build/bin/conversion_bench"

instructions=0
for argument in "$@"; do
    [ "$argument" = "--instructions" ] && instructions=1
done

if [ "$instructions" -eq 0 ]; then
    exec "$bench" "$@"
fi

if ! command -v valgrind >/dev/null; then
    echo "bench.sh: valgrind is missing: run scripts/setup.sh" >&2
    exit 1
fi
# Collection is off at the start: the benchmark switches it on around each
# measured loop and reads back each dump ("<out>.<n>") at once. Address
# randomisation is off (setarch -R): where a buffer lies changes the path
# that copies and scans take through the C library, and so the counts by a
# few instructions from run to run.
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
QLBENCH_CALLGRIND_OUT="$out/callgrind.out" setarch "$(uname -m)" -R \
    valgrind --tool=callgrind --collect-atstart=no \
    --callgrind-out-file="$out/callgrind.out" --quiet "$bench" "$@"
