#!/usr/bin/env bash
# Source-based coverage of the module's own sources (cpu/, codegen/,
# convert/, check/, tables/, platform/ but for its tools' part) over the
# whole Linux test suite, the fuzz corpus replay included (every ctest test of a clang build with
# -fprofile-instr-generate -fcoverage-mapping, in build/coverage).
#
#   scripts/coverage.sh
#
# Builds and tests with QLCPU_COVERAGE_JOBS jobs (default: every core).
#
# Prints lines, functions and branches per file and in total, then every
# branch that no test takes: file:line, the side never taken and the code.
# A branch listed in scripts/coverage-explained.txt (matched by file and a
# snippet of its line, not by line number) is printed with its reason; any
# other is "UNEXPLAINED" and makes the script fail. The HTML report is left
# in build/coverage/html.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

build=build/coverage
jobs=${QLCPU_COVERAGE_JOBS:-$(nproc)}
# Atomic counter updates: the threaded load test would otherwise lose
# increments, and a branch's counts derived from them would come out wrong.
flags="-fprofile-instr-generate -fcoverage-mapping -fprofile-update=atomic"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQLCPU_TESTS=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" -DCMAKE_SHARED_LINKER_FLAGS="$flags" \
    -DCMAKE_MODULE_LINKER_FLAGS="$flags" >/dev/null
cmake --build "$build" -j "$jobs"

profiles="$build/profiles"
rm -rf "$profiles"
mkdir -p "$profiles"
# %p: one file per process; %m: one per instrumented binary in it.
LLVM_PROFILE_FILE="$PWD/$profiles/%p-%m.profraw" \
    ctest --test-dir "$build" --output-on-failure -j "$jobs" >"$build/ctest.log" 2>&1 || {
    tail -n 40 "$build/ctest.log"
    echo "coverage: the test suite failed (log: $build/ctest.log)" >&2
    exit 1
}
llvm-profdata merge -sparse "$profiles"/*.profraw -o "$build/coverage.profdata"

# Every program and library of the build: the module itself, the test
# programs that link its classes in, and the tools that link parts of the
# platform layer (qlhost reads registry files with it).
objects=()
for binary in "$build"/bin/*; do
    [[ -f $binary && -x $binary ]] || continue
    if [ ${#objects[@]} -eq 0 ]; then objects+=("$binary"); else objects+=(-object "$binary"); fi
done
sources=(cpu codegen convert check tables platform)
# The tools' and tests' part of platform/ (library qlcpu_host: platform/Host.h
# and the registry file check, with their per-OS files) is not the module's:
# the module does not link it. scripts/mutate.py leaves out the same files.
notModule=(-ignore-filename-regex='platform/((linux|win32)/)?(Host[A-Za-z]*|RegistryFileCheck)\.(h|cpp)$')

# (llvm-cov's warning of mismatched data concerns test helpers compiled
# differently into several programs, none of them module sources.)
llvm-cov report "${objects[@]}" -instr-profile="$build/coverage.profdata" "${notModule[@]}" "${sources[@]}" 2>/dev/null \
    | sed "s|$PWD/||"
llvm-cov show "${objects[@]}" -instr-profile="$build/coverage.profdata" -format=html "${notModule[@]}" \
    -output-dir="$build/html" "${sources[@]}" >/dev/null 2>&1
llvm-cov export "${objects[@]}" -instr-profile="$build/coverage.profdata" -format=text \
    "${notModule[@]}" -skip-expansions "${sources[@]}" >"$build/coverage.json" 2>/dev/null

python3 scripts/coverage-branches.py "$build/coverage.json" scripts/coverage-explained.txt "$PWD"
