#!/usr/bin/env bash
# Builds the fuzz targets (preset linux-fuzz: clang, libFuzzer, address and
# undefined-behaviour sanitizers) and runs them from the checked-in corpus
# (fuzz/corpus/<target>), with the target's dictionary (fuzz/dictionaries).
#
#   scripts/fuzz.sh [SECONDS] [TARGET ...]
#       The short run (default 30 seconds per target, QLCPU_FUZZ_JOBS
#       targets at a time, default 4): prints each target's inputs per
#       second. New inputs go to build/linux-fuzz/corpus/<target>/ (the
#       checked-in corpus is only read).
#   scripts/fuzz.sh --merge [TARGET ...]
#       Refreshes the checked-in corpus: the checked-in inputs and those the
#       runs found in build/linux-fuzz/corpus/<target>/, minimised with
#       libFuzzer's -merge=1 into a new fuzz/corpus/<target>/.
#   scripts/fuzz.sh --long SECONDS [TARGET ...]
#       The long run: each target in turn with -fork=N on N cores
#       (QLCPU_FUZZ_JOBS, default every core), for SECONDS of CPU time, that
#       is SECONDS / N of wall time; one hour per target (--long 3600) on 4
#       cores is 15 minutes of wall time per target, 2 hours 45 minutes for
#       the 11 targets. Then --merge, and each finding (crash-*, leak-*,
#       timeout-*, oom-*, kept in build/linux-fuzz/findings/<target>/) becomes
#       a named regression test with its bytes inline in
#       fuzz/regressions/<target>.cpp, one per fault: findings that replay
#       to the same failed check or sanitizer report count once.
#
# A failing short run prints the end of its log (build/linux-fuzz/
# fuzz_<target>.log) and leaves its input in build/linux-fuzz/crash-<target>/;
# the script then fails. Replay an input with
#   build/linux-fuzz/bin/fuzz_<target> <file>
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/linux-fuzz

mode=short
case "${1:-}" in
--merge) mode=merge; shift ;;
--long)
    mode=long
    shift
    seconds=${1:?"--long needs the CPU seconds per target"}
    shift
    ;;
*)
    seconds=${1:-30}
    shift || true
    ;;
esac

cmake --preset linux-fuzz >/dev/null
cmake --build --preset linux-fuzz -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for dir in fuzz/corpus/*/; do
        targets+=("$(basename "$dir")")
    done
fi

# A target's own libFuzzer options: its dictionary; registry files of at
# most 512 bytes (the module's four keys and their values fit; the parse
# time grows with the size).
options() {
    case "$1" in
    device_convert | device_convert_ex | check_convert | size_check_convert | extended_file_register)
        echo "-dict=fuzz/dictionaries/designation.dict" ;;
    registry_file) echo "-dict=fuzz/dictionaries/registry.dict -max_len=512" ;;
    esac
}

# The short run of one target; prints its line of figures.
short_run() {
    local target=$1
    local corpus="$build/corpus/$target" artifacts="$build/crash-$target/" log="$build/fuzz_$target.log"
    mkdir -p "$corpus" "$artifacts"
    # shellcheck disable=SC2046
    if "$build/bin/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
            -print_final_stats=1 -artifact_prefix="$artifacts" $(options "$target") \
            "$corpus" "fuzz/corpus/$target" >"$log" 2>&1; then
        local runs rate
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        printf '%-30s %10s inputs in %ss, %7s inputs/s\n' "fuzz_$target" "$runs" "$seconds" "$rate"
    else
        tail -n 60 "$log" >&2
        echo "fuzz_$target: failure, input in $artifacts, log in $log" >&2
        return 1
    fi
}

merge() {
    local target=$1
    local merged="$build/merged/$target"
    rm -rf "$merged"
    mkdir -p "$merged" "$build/corpus/$target"
    "$build/bin/fuzz_$target" -merge=1 -timeout=10 -rss_limit_mb=4096 "$merged" \
        "fuzz/corpus/$target" "$build/corpus/$target" >"$build/merge_$target.log" 2>&1
    rm -rf "fuzz/corpus/$target"
    mv "$merged" "fuzz/corpus/$target"
    echo "fuzz/corpus/$target: $(find "fuzz/corpus/$target" -type f | wc -l) inputs"
}

# What a finding reports when replayed: the failed check or the hostile
# generator's breach, else the sanitizer's summary line (byte counts left
# out), so that the many inputs -fork keeps for one fault become one test.
signature() {
    "$build/bin/fuzz_$1" -runs=1 -timeout=10 -rss_limit_mb=4096 "$2" 2>&1 |
        grep -m1 -E 'check failed:|relation failed:|interface breach:|^SUMMARY:' |
        sed -e "s|$PWD/||g" -e 's/[0-9]* byte(s)//' || true
}

# Each finding of a long run, one per signature, as a named regression test.
add_findings() {
    local target=$1 file kind name mark
    local -A seen=()
    for file in "$build/findings/$target"/*; do
        [ -f "$file" ] || continue
        kind=$(basename "$file" | sed -n 's/^\(crash\|leak\|timeout\|oom\)-.*/\1/p')
        [ -n "$kind" ] || continue
        mark="$kind $(signature "$target" "$file")"
        [ -z "${seen[$mark]:-}" ] || continue
        seen[$mark]=1
        # A fault that a test of an earlier run already names.
        ! grep -qsF -- "$mark" "fuzz/regressions/$target.cpp" || continue
        name="${kind^}$(sha1sum "$file" | cut -c1-12)"
        python3 fuzz/regressions/add_regression.py "$target" "$name" "$file" \
            --comment "A finding of scripts/fuzz.sh --long: $mark"
    done
}

long_run() {
    local target=$1 jobs=${QLCPU_FUZZ_JOBS:-$(nproc)}
    local wall=$(((seconds + jobs - 1) / jobs))
    local corpus="$build/corpus/$target" findings="$build/findings/$target/" log="$build/long_$target.log"
    mkdir -p "$corpus" "$findings"
    echo "=== fuzz_$target: ${seconds}s of CPU time on $jobs cores (${wall}s)"
    # shellcheck disable=SC2046
    "$build/bin/fuzz_$target" -fork="$jobs" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time="$wall" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$findings" $(options "$target") "$corpus" "fuzz/corpus/$target" \
        >"$log" 2>&1 || true
    grep -E '^#[0-9]+: cov: ' "$log" | tail -n 1 || true
    merge "$target"
    add_findings "$target"
}

status=0
case "$mode" in
short)
    jobs=${QLCPU_FUZZ_JOBS:-4}
    running=0
    for target in "${targets[@]}"; do
        short_run "$target" >"$build/short_$target.out" 2>&1 &
        running=$((running + 1))
        if [ "$running" -ge "$jobs" ]; then
            wait -n || status=1
            running=$((running - 1))
        fi
    done
    while [ "$running" -gt 0 ]; do
        wait -n || status=1
        running=$((running - 1))
    done
    echo "=== fuzz: ${seconds}s per target, $jobs at a time; $(uptime | sed 's/.*load/load/')"
    for target in "${targets[@]}"; do cat "$build/short_$target.out"; done
    ;;
merge)
    for target in "${targets[@]}"; do merge "$target"; done
    ;;
long)
    for target in "${targets[@]}"; do long_run "$target"; done
    ;;
esac
exit $status
