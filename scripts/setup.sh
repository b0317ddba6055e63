#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine, once: the
# mingw-w64 cross compiler, Wine with its 32-bit part, clang with its
# sanitizer runtime, lld (clang and ld.lld build the win32 tests' host of the
# MSVC ABI), GoogleTest sources, CLI11 and nlohmann-json. Does nothing when
# everything is there.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-dev lld googletest
    g++-mingw-w64-i686 wine wine32:i386
    libcli11-dev nlohmann-json3-dev
)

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
