#!/usr/bin/env bash
# Runs the Linux test suites under Valgrind memcheck with leak checking:
# every ctest test of the linux preset that runs a program of the build
# (the host, core, fault, load and reference generator suites, the fuzz
# corpus replays, and qlhost as its tests call it). The install tests and
# the export table check run no program of their own and are left out.
#
#   scripts/memcheck.sh [ctest name regex]
#
# Exits non-zero when a test fails or Valgrind reports any error: invalid
# reads or writes, uses of uninitialised values, bad frees, and leaks of
# every kind but "still reachable". Suppressions: scripts/memcheck.supp,
# documented false positives of the C library only. The test programs'
# own operator new and delete (the fault suite counts and fails
# allocations through them) stay in force: Valgrind replaces only the C
# and C++ libraries' allocation functions, and still sees every block. Each process's report
# is kept in build/linux/memcheck/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

filter=${1:-}
build=build/linux
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$(nproc)"

logs="$PWD/$build/memcheck"
rm -rf "$logs"
mkdir -p "$logs"

# Valgrind's own failure status, told apart from a test's.
export QLCPU_MEMCHECK_ERROR_STATUS=97
# The commas separate the items of one valgrind option, not array elements.
# shellcheck disable=SC2054
valgrind_command=(valgrind --tool=memcheck --error-exitcode="$QLCPU_MEMCHECK_ERROR_STATUS"
    --leak-check=full --show-leak-kinds=definite,indirect,possible
    --errors-for-leak-kinds=definite,indirect,possible --track-origins=yes
    --trace-children=no --soname-synonyms=somalloc=nouserintercepts --suppressions="$PWD/scripts/memcheck.supp"
    --log-file="$logs/%p.log")

# qlhost's tests run it through a CMake script: they are given this wrapper
# in its place.
wrapper="$logs/qlhost-under-valgrind.sh"
printf '#!/bin/sh\nexec %s %s "$@"\n' "$(printf '%q ' "${valgrind_command[@]}")" "$PWD/$build/bin/qlhost" >"$wrapper"
chmod +x "$wrapper"

ctest --test-dir "$build" --show-only=json-v1 >"$logs/tests.json"
python3 - "$logs/tests.json" "$PWD/$build/bin/" "$wrapper" "$filter" "${valgrind_command[@]}" <<'EOF'
import json
import os
import re
import subprocess
import sys

tests_file, bin_dir, wrapper, name_filter = sys.argv[1:5]
valgrind = sys.argv[5:]
error_status = int(os.environ["QLCPU_MEMCHECK_ERROR_STATUS"])

with open(tests_file) as handle:
    tests = json.load(handle)["tests"]

failed = []
for test in tests:
    name = test["name"]
    if name_filter and not re.search(name_filter, name):
        continue
    command = test["command"]
    properties = {p["name"]: p["value"] for p in test.get("properties", [])}
    if command[0].startswith(bin_dir):
        command = valgrind + command
    elif any(arg.startswith("-DQLHOST=") for arg in command):
        command = ["-DQLHOST=" + wrapper if arg.startswith("-DQLHOST=") else arg for arg in command]
    else:
        print(f"--- {name}: runs no program of the build, skipped")
        continue
    environment = dict(os.environ)
    for setting in properties.get("ENVIRONMENT", []):
        key, _, value = setting.partition("=")
        environment[key] = value
    print(f"--- {name}", flush=True)
    result = subprocess.run(command, cwd=properties.get("WORKING_DIRECTORY"), env=environment,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    passed = result.returncode == 0
    if "WILL_FAIL" in properties and properties["WILL_FAIL"]:
        passed = not passed
    if result.returncode == error_status or not passed:
        failed.append(name)
        print(result.stdout[-4000:])
        print(f"--- {name}: FAILED (status {result.returncode})")
if failed:
    print("memcheck: failed: " + " ".join(failed))
    sys.exit(1)
EOF

# A qlhost test passes on qlhost's own exit status, which Valgrind's error
# status replaces; the logs are read as well, so that nothing slips past.
errors=$(grep -l -E "ERROR SUMMARY: [1-9]|definitely lost: [1-9]|indirectly lost: [1-9]|possibly lost: [1-9]" "$logs"/*.log || true)
if [ -n "$errors" ]; then
    echo "memcheck: errors reported in:"
    for log in $errors; do
        echo "== $log"
        head -n 60 "$log"
    done
    exit 1
fi
processLogs=("$logs"/*.log)
echo "memcheck: ${#processLogs[@]} processes, no error, no leak"
