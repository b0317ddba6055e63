#!/usr/bin/env bash
# Builds the benchmark (preset linux-bench: g++ -O3) and runs it: every
# conversion of the module through its exports against a baseline that
# replays exactly the code generator calls the module made, with the heap
# allocations per call. Prints Markdown tables, ready to paste.
#
#   scripts/bench.sh [--instructions [--keep-dumps DIR]] [--detail] [--filter TEXT]
#   scripts/bench.sh --host [--instructions [--keep-dumps DIR]] [--filter TEXT]
#
# Without --instructions: module and baseline timed interleaved, batch after
# batch, the ratio the median of 31 batch pairs. With --instructions:
# instructions per call counted under Valgrind's callgrind (deterministic,
# the figure the README quotes). --detail adds a row for each designation;
# --filter TEXT keeps the operations (and qlhost's rows) whose name contains
# TEXT. --host times qlhost's check (table and --json), convert and size
# over a million lines of standard input against the module's own time for
# the same items, 11 pairs of the two runs taken in turn, the ratio the
# median of the pairs' ratios; with --instructions, the instructions a line
# of the whole qlhost process over the first 100 000 of those lines under
# callgrind against those of the export it calls, its inclusive count in
# the same profile. --keep-dumps DIR
# keeps callgrind's dump of each measured loop in DIR (callgrind.out.<n>:
# three calibration loops, then for each row an empty loop, the module's,
# an empty loop, the replay's twin, an empty loop, the baseline's; with
# --host, callgrind.out.<form>: check, jsoncheck, convert, size), names in
# full, for scripts/callgrind-self.py.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/linux-bench
cmake --preset linux-bench >/dev/null
cmake --build --preset linux-bench -j4 --target conversion_bench >/dev/null
bench="$build/bin/conversion_bench"

instructions=0
host=0
keep=""
filter=""
arguments=()
while [ $# -gt 0 ]; do
    case "$1" in
    --instructions) instructions=1 ;;
    --host) host=1 ;;
    --keep-dumps)
        [ $# -ge 2 ] || { echo "bench.sh: --keep-dumps needs a folder" >&2; exit 2; }
        keep=$2
        shift 2
        continue
        ;;
    --filter)
        [ $# -ge 2 ] || { echo "bench.sh: --filter needs a text" >&2; exit 2; }
        filter=$2
        arguments+=("$1" "$2")
        shift 2
        continue
        ;;
    esac
    arguments+=("$1")
    shift
done
set -- ${arguments[@]+"${arguments[@]}"}

require_valgrind() {
    if ! command -v valgrind >/dev/null; then
        echo "bench.sh: valgrind is missing: run scripts/setup.sh" >&2
        exit 1
    fi
}

# qlhost's commands measured, the rows whose name ("qlhost <form>")
# contains the text of --filter.
host_forms=()
for form in "check" "--json check" "convert" "size"; do
    if [[ "qlhost $form" == *"$filter"* ]]; then host_forms+=("$form"); fi
done

# qlhost and the module's own export run in turn, pair after pair, for each
# form; each pair's ratio is its own, as the machine may change between pairs.
time_host() {
    local pairs=11
    median() { sort -g | sed -n "$(( (pairs + 1) / 2 ))p"; }
    now() { date +%s%N; }
    printf '%s\n\n' "qlhost over standard input, 1 000 000 lines (the 18 designations in turn), against the module's own time per item (the same export and options, requests made once), $pairs pairs run in turn, the pair of the median ratio:"
    printf '| command | qlhost lines/s | qlhost ns per line | module ns per item | qlhost ÷ module | aim |\n'
    printf '|---|---|---|---|---|---|\n'
    for form in ${host_forms[@]+"${host_forms[@]}"}; do
        command=${form##* }
        : > "$work/pairs"
        for _ in $(seq "$pairs"); do
            moduleNs=$("$bench" --items "$command")
            start=$(now)
            # shellcheck disable=SC2086 # the form is two words for --json
            "$qlhost" --cpu 0x215 $form < "$work/lines" > /dev/null || true
            stop=$(now)
            hostNs=$(( (stop - start) / 1000000 )) # ns per line: ms for a million lines
            # The two runs of a pair share the machine's state of the moment.
            awk -v h="$hostNs" -v m="$moduleNs" 'BEGIN { print h / m, h, m }' >> "$work/pairs"
        done
        # The pair of the median ratio, its two times beside it.
        median < "$work/pairs" | awk -v f="$form" '{
            printf "| qlhost %s | %.0f | %.0f | %.1f | %.2f | ≤ 1.5, %s |\n", f, 1e9 / $2, $2, $3, $1, ($1 <= 1.5 ? "met" : "over")
        }'
    done
}

# The export that qlhost's command calls for each line.
export_of() {
    case "$1" in
    check) echo DeviceCheckConvert ;;
    convert) echo DeviceConvert ;;
    size) echo DeviceSizeCheckConvert ;;
    esac
}

# Each form's whole process under callgrind over the first 100 000 lines,
# against the export's inclusive count in the same profile. Address
# randomisation is off, as for --instructions.
count_host() {
    local lines=100000 dumps="$work" compress=--compress-strings=yes
    local dump form entry counts status
    require_valgrind
    if [ -n "$keep" ]; then
        mkdir -p "$keep"
        dumps=$keep
        compress=--compress-strings=no # names in full, as --instructions keeps them
    fi
    head -n "$lines" "$work/lines" > "$work/counted"
    printf '%s\n\n' "qlhost over standard input, instructions a line (callgrind, whole process, address randomisation off, the first 100 000 of the 1 000 000 lines), against the export's own in the same profile (inclusive: code generator included):"
    printf '| command | qlhost instructions per line | export | export instructions per line | qlhost ÷ export | aim |\n'
    printf '|---|---|---|---|---|---|\n'
    for form in ${host_forms[@]+"${host_forms[@]}"}; do
        dump="$dumps/callgrind.out.${form//[ -]/}"
        entry=$(export_of "${form##* }")
        status=0
        # shellcheck disable=SC2086 # the form is two words for --json
        setarch "$(uname -m)" -R valgrind --tool=callgrind --quiet "$compress" \
            --callgrind-out-file="$dump" "$qlhost" --cpu 0x215 $form \
            < "$work/counted" > /dev/null || status=$?
        # 1: some lines are refused, as the benchmark's lines are meant to be.
        if [ "$status" -gt 1 ]; then
            echo "bench.sh: qlhost $form under callgrind exited with $status" >&2
            exit 1
        fi
        counts=$(scripts/callgrind-self.py --inclusive "$entry" "$dump")
        awk -v f="$form" -v e="$entry" -v n="$lines" '
            NR == 1 { total = $1 }
            NR == 2 { inclusive = $1 }
            END {
                printf "| qlhost %s | %.0f | %s | %.0f | %.3f | ≤ 1.5, %s |\n", f, total / n, e, inclusive / n,
                    total / inclusive, (total / inclusive <= 1.5 ? "met" : "over")
            }' <<< "$counts"
    done
}

if [ "$host" -eq 1 ]; then
    cmake --build --preset linux-bench -j4 --target qlhost >/dev/null
    qlhost="$build/bin/qlhost"
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # The 18 designations of the benchmark in turn, as many lines as the
    # module's run has items.
    awk 'BEGIN {
        split("D100 D12280 X1F0 M8000 U3\\G10 U3E0\\G10000 J2\\W10 ZR100000 ER1\\R10", d, " ");
        for (i = 0; i < 1000000; ++i) {
            k = i % 18;
            if (k < 9) print d[k + 1]; else print "5\t" d[k - 8];
        }
    }' > "$work/lines"
    if [ "$instructions" -eq 1 ]; then
        count_host
    else
        time_host
    fi
    exit 0
fi

if [ "$instructions" -eq 0 ]; then
    exec "$bench" "$@"
fi

require_valgrind
# Collection is off at the start: the benchmark switches it on around each
# measured loop and reads back each dump ("<out>.<n>") at once. Address
# randomisation is off (setarch -R): where a buffer lies changes the path
# that copies and scans take through the C library, and so the counts by a
# few instructions from run to run.
if [ -n "$keep" ]; then
    mkdir -p "$keep"
    out=$(cd "$keep" && pwd)
    export QLBENCH_KEEP_DUMPS=1
    # Each dump names its functions in full, so that it reads on its own.
    compress=--compress-strings=no
else
    out=$(mktemp -d)
    trap 'rm -rf "$out"' EXIT
    compress=--compress-strings=yes
fi
QLBENCH_CALLGRIND_OUT="$out/callgrind.out" setarch "$(uname -m)" -R \
    valgrind --tool=callgrind --collect-atstart=no "$compress" \
    --callgrind-out-file="$out/callgrind.out" --quiet "$bench" "$@"
