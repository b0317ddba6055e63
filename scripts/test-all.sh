#!/usr/bin/env bash
# Runs every test on a fresh machine: installs what is missing, then builds
# and tests the linux, linux-asan (address and undefined-behaviour
# sanitizers) and win32 (under Wine) presets, runs the threaded load test
# under the thread sanitizer, checks the format and runs clang-tidy on the
# module's sources (scripts/lint.sh), measures the coverage of the module's
# sources over the Linux suite and fails on a branch that no test takes and
# scripts/coverage-explained.txt does not explain (scripts/coverage.sh), and
# gives each fuzz target a short run (QLCPU_FUZZ_SECONDS, default 30 seconds
# each, four targets at a time: about two minutes for the eleven targets).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

jobs=$(nproc)
for preset in linux linux-asan win32; do
    echo "=== $preset"
    cmake --preset "$preset"
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset"
done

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
