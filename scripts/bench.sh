#!/usr/bin/env bash
# Builds the benchmarks (preset linux-bench: optimised g++) and runs them:
# the module's conversions through its exports against the same code
# generator calls made directly, then a summary of module / baseline per
# conversion and the heap allocations per conversion.
#
#   scripts/bench.sh [extra Google Benchmark options]
#
# The full results go to build/linux-bench/bench.json.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/linux-bench
cmake --preset linux-bench >/dev/null
cmake --build --preset linux-bench -j "$(nproc)" --target conversion_bench

"$build/bin/conversion_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
    --benchmark_out="$build/bench.json" --benchmark_out_format=json "$@"

python3 - "$build/bench.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"]: r for r in runs if r.get("aggregate_name") == "median"}
print("\n%-36s %12s %12s %8s %14s" % ("module vs baseline (median)", "module ns", "baseline ns", "ratio", "allocs/conv"))
for name, run in sorted(median.items()):
    if not name.startswith("Module_"):
        continue
    base = median.get("Baseline_" + name[len("Module_"):])
    if base is None:
        continue
    m, b = run["cpu_time"], base["cpu_time"]
    print("%-36s %12.1f %12.1f %8.2f %7.2f (%.2f)" % (name[len("Module_"):], m, b, m / b,
          run.get("allocs", 0.0), base.get("allocs", 0.0)))
print("allocs/conv: module run (bare code generator in brackets)")
PY
