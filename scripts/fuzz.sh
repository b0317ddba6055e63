#!/usr/bin/env bash
# Builds the fuzz targets (preset linux-fuzz: clang, libFuzzer, address and
# undefined-behaviour sanitizers) and runs each for the given number of
# seconds (default 30), starting from the checked-in seed corpus.
#
#   scripts/fuzz.sh [seconds] [target ...]
#
# New inputs go to build/linux-fuzz/corpus/<target>/ (the checked-in corpus
# is only read) and each run's output to build/linux-fuzz/fuzz_<target>.log;
# a crash leaves its input as build/linux-fuzz/crash-*/, prints the end of
# the log and ends the script with a failure. Replay one with
#   build/linux-fuzz/bin/fuzz_<target> <file>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
build=build/linux-fuzz

cmake --preset linux-fuzz >/dev/null
cmake --build --preset linux-fuzz -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=()
    for dir in fuzz/corpus/*/; do
        targets+=("$(basename "$dir")")
    done
fi

status=0
for target in "${targets[@]}"; do
    echo "=== fuzz_$target (${seconds}s)"
    corpus="$build/corpus/$target"
    artifacts="$build/crash-$target/"
    mkdir -p "$corpus" "$artifacts"
    log="$build/fuzz_$target.log"
    if "$build/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
            -print_final_stats=1 -artifact_prefix="$artifacts" "$corpus" "fuzz/corpus/$target" \
            >"$log" 2>&1; then
        grep -E '^Done [0-9]+ runs' "$log" || true
    else
        tail -n 60 "$log" >&2
        echo "fuzz_$target: failure, input in $artifacts, log in $log" >&2
        status=1
    fi
done
exit $status
