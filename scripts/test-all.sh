#!/usr/bin/env bash
# Runs every test on a fresh machine: installs what is missing, then builds
# and tests the linux, linux-asan (address and undefined-behaviour
# sanitizers), win32 (under Wine) and win64 (under 64-bit Wine) presets,
# compares the answers of the linux, win32 and win64 builds' qlhost to one
# table of inputs (scripts/compare-builds.sh), runs the threaded load test
# under the thread sanitizer, checks the format, runs clang-tidy on the
# module's sources, the tools, the reference code generator and the bench
# and shellcheck on the shell scripts (scripts/lint.sh), measures the coverage of the module's sources over the
# Linux suite and fails on a branch that no test takes and
# scripts/coverage-explained.txt does not explain (scripts/coverage.sh), and
# gives each fuzz target a short run (QLCPU_FUZZ_SECONDS, default 30 seconds
# each, four targets at a time: about two minutes for the eleven targets).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)
for preset in linux linux-asan win32 win64; do
    echo "=== $preset"
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset"
done

echo "=== the same answers from the linux, win32 and win64 builds"
scripts/compare-builds.sh build/linux build/win32 build/win64

echo "=== lint"
scripts/lint.sh

echo "=== coverage"
scripts/coverage.sh

echo "=== linux-tsan (load test)"
cmake --preset linux-tsan
cmake --build --preset linux-tsan -j "$jobs" --target load_tests
ctest --preset linux-tsan -R '^load_tests$'

echo "=== fuzz (short run)"
scripts/fuzz.sh "${QLCPU_FUZZ_SECONDS:-30}"
