#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine, once; each
# group of packages below says what it is for. Does nothing when everything
# is there.
#
#   scripts/setup.sh           install what is missing
#   scripts/setup.sh --list    print the packages, one a line, and install nothing
set -euo pipefail

packages=(
    # the builds: CMake, Ninja, g++, clang with its sanitizer runtime, GoogleTest
    cmake ninja-build g++ clang libclang-rt-dev googletest
    # the win32 build and its tests: mingw-w64, Wine with its 32-bit part;
    # lld links the win32 tests' host of the MSVC ABI
    g++-mingw-w64-i686 wine wine32:i386 lld
    # the win32 build's DLLs: mingw-w64 with the win32 threads model
    g++-mingw-w64-i686-win32
    # the win64 build and its tests: the x86_64 mingw-w64 compilers (posix
    # threads model for programs, win32 for DLLs) and Wine's 64-bit part
    g++-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-win32 wine64
    # qlhost: CLI11 and nlohmann-json
    libcli11-dev nlohmann-json3-dev
    # scripts/bench.sh --instructions (callgrind), scripts/memcheck.sh
    valgrind
    # scripts/coverage.sh: llvm-profdata and llvm-cov
    llvm
    # scripts/lint.sh (git lists the files it checks)
    clang-format-14 clang-tidy-14 shellcheck git
    # what the README has users run: pkg-config for hosts built without
    # CMake (and the install tests, which build the host example with it),
    # man for qlhost(1), python3 for scripts/coverage.sh, scripts/memcheck.sh
    # and the long fuzz run's regressions
    pkg-config man-db python3
)

if [ "${1:-}" = "--list" ]; then
    printf '%s\n' "${packages[@]}"
    exit 0
fi

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "setup: installing ${missing[*]} needs root and there is no sudo; as root, run: $0" >&2
        exit 1
    fi
    sudo="sudo"
fi
echo "setup: installing ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
