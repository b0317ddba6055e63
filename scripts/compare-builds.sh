#!/usr/bin/env bash
# Runs one table of designations (tests/cross/designations.txt) and one of
# records (tests/cross/records.txt) through the qlhost of each build with
# --json, every command and variant, and fails when the builds' JSON lines
# differ in anything: a result code, a record byte, a text. The first build
# named is the reference. The builds must be built; the Windows ones run
# under Wine in their own prefix, with their tree's registration imported
# for the run and removed after it. The registration names each tree
# through a short link of its own, since the module reads at most 127
# characters of InstallPath and a build tree may lie deeper than that.
#
#   scripts/compare-builds.sh [build/linux build/win32 build/win64]
set -euo pipefail
cd "$(dirname "$0")/.."

builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build/linux build/win32 build/win64)
designations=tests/cross/designations.txt
records=tests/cross/records.txt
work=$(mktemp -d /tmp/qlcmp.XXXXXX)
trap 'rm -rf "$work"' EXIT

# Each line: the command and options, then the table on standard input.
runs=(
    "check|$designations"
    "check --variant ex|$designations"
    "check --variant norange|$designations"
    "check --variant norange-ex|$designations"
    "check --points 4|$designations"
    "check --detail 1|$designations"
    "convert|$designations"
    "convert --type 1 --points 8|$designations"
    "convert --type 10|$designations"
    "convert --type 11|$designations"
    "convert --ex|$designations"
    "size|$designations"
    "radix --radix 8|$designations"
    "radix --radix 10|$designations"
    "radix --radix 16|$designations"
    "text|$records"
    "nop|/dev/null"
)

registry_key='HKLM\SOFTWARE\QUENDRAVIL'

windows_path() { printf 'Z:%s' "$1" | sed 's|/|\\|g'; }

# short_registration <build folder> <name>: the tree's registration with its
# InstallPath through the link $work/<name> to the tree; prints the file.
short_registration() {
    local build=$1 name=$2 bin line
    ln -s "$(realpath "$build")" "$work/$name"
    bin="$work/$name/bin/"
    if [ -x "$build/bin/qlhost.exe" ]; then
        # The .reg format writes a backslash as two.
        bin=$(windows_path "$bin" | sed 's|\\|\\\\|g')
    fi
    while IFS= read -r line; do
        case $line in
            '"InstallPath"='*) printf '"InstallPath"="%s"\n' "$bin" ;;
            *) printf '%s\n' "$line" ;;
        esac
    done <"$build/bin/QLRefCodeGen.reg" >"$work/$name.reg"
    printf '%s' "$work/$name.reg"
}

# run_build <build folder> <output file> <name>: every run's JSON lines, in
# order; the tree is registered through the link $work/<name>.
run_build() {
    local build=$1 output=$2 qlhost registration
    local -a runner=()
    registration=$(short_registration "$build" "$3")
    if [ -x "$build/bin/qlhost.exe" ]; then
        runner=("$build/wine-run.sh")
        qlhost=$build/bin/qlhost.exe
        "$build/wine-prefix.sh"
        "${runner[@]}" reg delete "$registry_key" /f >/dev/null 2>&1 || true
        "${runner[@]}" reg import "$(windows_path "$registration")" >/dev/null 2>&1
    else
        qlhost=$build/bin/qlhost
        export QUORVALINK_REGISTRY=$registration
    fi
    : >"$output"
    local run command table status
    for run in "${runs[@]}"; do
        command=${run%|*}
        table=${run#*|}
        status=0
        # Word splitting of the command is meant: it holds options only.
        # shellcheck disable=SC2086
        "${runner[@]}" "$qlhost" --json $command <"$table" >"$work/run.out" 2>"$work/run.err" || status=$?
        if [ "$status" -gt 1 ]; then
            echo "compare-builds: $build: qlhost $command: exit status $status" >&2
            cat "$work/run.err" >&2
            return 1
        fi
        tr -d '\r' <"$work/run.out" >"$work/run.json"
        # One line per row of the table (nop, without one, answers once).
        local expected=1 got
        [ "$table" = /dev/null ] || expected=$(wc -l <"$table")
        got=$(wc -l <"$work/run.json")
        if [ "$got" -ne "$expected" ]; then
            echo "compare-builds: $build: qlhost $command: $got lines for $expected rows" >&2
            return 1
        fi
        cat "$work/run.json" >>"$output"
    done
    if [ ${#runner[@]} -gt 0 ]; then
        "${runner[@]}" reg delete "$registry_key" /f >/dev/null 2>&1 || true
    fi
}

reference=${builds[0]}
run_build "$reference" "$work/reference.json" 0
lines=$(wc -l <"$work/reference.json")
status=0
index=0
for build in "${builds[@]:1}"; do
    index=$((index + 1))
    run_build "$build" "$work/other.json" "$index"
    if diff -u --label "$reference" --label "$build" "$work/reference.json" "$work/other.json" \
        >"$work/diff"; then
        echo "compare-builds: $build: the same $lines JSON lines as $reference"
    else
        echo "compare-builds: $build differs from $reference:" >&2
        head -40 "$work/diff" >&2
        status=1
    fi
done
exit $status
