#!/usr/bin/env bash
# Lint: clang-format in check mode on every tracked C++ file, and clang-tidy
# (.clang-tidy) on the module's sources, compiled as the linux preset
# compiles them (its compile_commands.json; the preset is configured when
# the build folder has none). Exits non-zero on any finding.
#
#   scripts/lint.sh            both
#   scripts/lint.sh format     clang-format only
#   scripts/lint.sh tidy       clang-tidy only
set -euo pipefail
cd "$(dirname "$0")/.."

CLANG_FORMAT=${CLANG_FORMAT:-clang-format-14}
CLANG_TIDY=${CLANG_TIDY:-clang-tidy-14}
BUILD_DIR=build/linux
# The module's own code: the library's sources and the platform layer of
# the build the compile database describes.
MODULE_DIRS='^(cpu|codegen|convert|check|tables|platform)/'

what=${1:-all}
status=0

run_format() {
    local files
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
    echo "lint: clang-format on ${#files[@]} files"
    "$CLANG_FORMAT" --dry-run --Werror "${files[@]}" || status=1
}

run_tidy() {
    if [ ! -f "$BUILD_DIR/compile_commands.json" ]; then
        cmake --preset linux >/dev/null
    fi
    local files
    mapfile -t files < <(
        sed -n 's|^ *"file": "\(.*\)",\{0,1\}$|\1|p' "$BUILD_DIR/compile_commands.json" |
            sed "s|^$PWD/||" | grep -E "$MODULE_DIRS" | sort -u)
    if [ ${#files[@]} -eq 0 ]; then
        echo "lint: no module sources in $BUILD_DIR/compile_commands.json" >&2
        exit 2
    fi
    echo "lint: clang-tidy on ${#files[@]} files"
    # clang-tidy counts the warnings it suppresses on standard error; only
    # the findings are shown.
    local log
    log=$(mktemp)
    # No exception may leave an export: the exports of the one export list
    # are the functions that bugprone-exception-escape holds to that.
    local exports config
    exports=$(grep -E '^[A-Za-z_][A-Za-z0-9_]*$' cpu/QLCPU_PLC_KTR.exports | paste -sd, -)
    config="$(cat .clang-tidy)
CheckOptions:
  - key: bugprone-exception-escape.FunctionsThatShouldNotThrow
    value: '$exports'"
    "$CLANG_TIDY" -p "$BUILD_DIR" --quiet --config="$config" "${files[@]}" >"$log" 2>&1 ||
        status=1
    grep -v '^[0-9]* warnings\{0,1\} generated\.$' "$log" || true
    rm -f "$log"
}

case "$what" in
all) run_format; run_tidy ;;
format) run_format ;;
tidy) run_tidy ;;
*) echo "usage: $0 [all|format|tidy]" >&2; exit 2 ;;
esac

if [ "$status" -ne 0 ]; then
    echo "lint: findings above" >&2
fi
exit "$status"
