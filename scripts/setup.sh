#!/usr/bin/env bash
# Installs what building and testing need on a Debian machine, once: the
# mingw-w64 cross compiler, Wine with its 32-bit part, clang with its
# sanitizer runtime, GoogleTest sources, CLI11 and nlohmann-json, llvm
# (llvm-profdata and llvm-cov, for scripts/coverage.sh) and valgrind (for
# scripts/memcheck.sh). Does nothing when everything is there.
set -euo pipefail

packages=(
    cmake ninja-build g++ clang libclang-rt-dev googletest
    g++-mingw-w64-i686 wine wine32:i386
    libcli11-dev nlohmann-json3-dev
    llvm valgrind
)

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

missing=()
for package in "${packages[@]}"; do
    installed "$package" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
    $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
