#!/usr/bin/env bash
# Lint: clang-format in check mode on every tracked C++ file, and clang-tidy
# (.clang-tidy) on the module's sources, the tools and the reference code
# generator, compiled as the linux preset compiles them, and on the bench,
# compiled as the linux-bench preset compiles it (each preset's
# compile_commands.json; a preset is configured when its build folder has
# none), and shellcheck on every tracked shell script. Exits non-zero on any
# finding.
#
#   scripts/lint.sh            all three
#   scripts/lint.sh format     clang-format only
#   scripts/lint.sh tidy       clang-tidy only
#   scripts/lint.sh shell      shellcheck only
set -euo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT=${CLANG_FORMAT:-clang-format-14}
CLANG_TIDY=${CLANG_TIDY:-clang-tidy-14}
SHELLCHECK=${SHELLCHECK:-shellcheck}
# The sources each preset's compile database gives clang-tidy: the
# module's own code (the library's sources and the platform layer of the
# build the database describes), the tools, the reference code generator
# and, built in its own preset only, the bench.
TIDY_PRESETS=(linux linux-bench)
declare -A TIDY_DIRS=(
    [linux]='^(cpu|codegen|convert|check|tables|platform|tools|refgen)/'
    [linux-bench]='^bench/'
)

what=${1:-all}
status=0

run_format() {
    local files
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
    echo "lint: clang-format on ${#files[@]} files"
    "$CLANG_FORMAT" --dry-run --Werror "${files[@]}" || status=1
}

# The shell scripts: the commands, the CI entry point, the build's script
# templates (cmake/*.sh.in) and helpers, the tests' scripts.
run_shell() {
    local files
    mapfile -t files < <(git ls-files -- '*.sh' '*.sh.in' .ci/run)
    echo "lint: shellcheck on ${#files[@]} files"
    "$SHELLCHECK" --format=gcc "${files[@]}" || status=1
}

# The sources of <preset>'s compile database below its directories.
tidy_sources() {
    local preset=$1 build=build/$1
    if [ ! -f "$build/compile_commands.json" ]; then
        cmake --preset "$preset" >/dev/null
    fi
    sed -n 's|^ *"file": "\(.*\)",\{0,1\}$|\1|p' "$build/compile_commands.json" |
        sed "s|^$PWD/||" | grep -E "${TIDY_DIRS[$preset]}" | sort -u
}

run_tidy() {
    # No exception may leave an export: the exports of the one export list
    # are the functions that bugprone-exception-escape holds to that.
    local exports config
    exports=$(grep -E '^[A-Za-z_][A-Za-z0-9_]*$' cpu/QLCPU_PLC_KTR.exports | paste -sd, -)
    config="$(cat .clang-tidy)
CheckOptions:
  - key: bugprone-exception-escape.FunctionsThatShouldNotThrow
    value: '$exports'"
    local preset files log
    for preset in "${TIDY_PRESETS[@]}"; do
        mapfile -t files < <(tidy_sources "$preset")
        if [ ${#files[@]} -eq 0 ]; then
            echo "lint: no sources in build/$preset/compile_commands.json" >&2
            exit 2
        fi
        echo "lint: clang-tidy on ${#files[@]} files of the $preset preset"
        # clang-tidy counts the warnings it suppresses on standard error;
        # only the findings are shown.
        log=$(mktemp)
        "$CLANG_TIDY" -p "build/$preset" --quiet --config="$config" "${files[@]}" >"$log" 2>&1 ||
            status=1
        grep -v '^[0-9]* warnings\{0,1\} generated\.$' "$log" || true
        rm -f "$log"
    done
}

case "$what" in
all) run_format; run_tidy; run_shell ;;
format) run_format ;;
tidy) run_tidy ;;
shell) run_shell ;;
*) echo "usage: $0 [all|format|tidy|shell]" >&2; exit 2 ;;
esac

if [ "$status" -ne 0 ]; then
    echo "lint: findings above" >&2
fi
exit "$status"
