#!/usr/bin/env bash
# The first command to run: builds the module, the reference code generator
# and the command-line host qlhost with the linux preset (in build/demo,
# without the tests), then lets qlhost convert a few designations through the
# module and the reference code generator. Installs the few Debian packages
# the build needs when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ libcli11-dev nlohmann-json3-dev)

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "demo: installing ${missing[*]} needs root and there is no sudo; as root, run: apt-get install -y ${missing[*]}" >&2
            exit 1
        fi
        sudo="sudo"
    fi
    echo "demo: installing ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
fi

build=build/demo
echo "demo: building qlhost, QLCPU_PLC_KTR.so and QLRefCodeGen.so in $build"
cmake --preset linux -B "$build" -DQLCPU_TESTS=OFF >/dev/null
cmake --build "$build" --target qlhost -j "$(nproc)" >/dev/null

qlhost="$build/bin/qlhost"
echo "demo: qlhost is $(pwd)/$qlhost; the commands below run from $(pwd)"

# An argument as a shell reads it back: as it is when it holds nothing the
# shell would take up, else in single quotes.
quoted() {
    if [[ "$1" =~ ^[A-Za-z0-9_./:=,+-]+$ ]]; then
        printf '%s' "$1"
    else
        printf "'%s'" "${1//\'/\'\\\'\'}"
    fi
}

# Prints the command as it can be pasted, then runs it.
run() {
    local line="$qlhost" argument
    for argument in "$@"; do line+=" $(quoted "$argument")"; done
    echo
    echo "\$ $line"
    "$qlhost" "$@" || echo "(exit status $?)"
}

# Check conversions: normalized name, radix, unit, address; X18 has no
# octal digit 8. The EX variant takes bit devices at any number (the plain
# one wants X17 on a 16-bit boundary).
run check --variant ex D100 X17 'U3\G10' X18
# The extended device code of D100 as JSON, and the text back from it.
run --json convert D100
run text 20006400000000000000000000000000
