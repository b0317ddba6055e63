#!/usr/bin/env bash
# Mutation testing of the module's sources against the linux suite: a
# seeded sample of single-point changes, each built in one of several
# copies of the source tree (build/mutate/tree-N) and run under a timeout.
# Prints the score per folder and every survivor with its diff; exits 1 on
# a survivor that scripts/mutate-equivalent.txt does not list.
#
#   scripts/mutate.sh [--seed N] [--size N] [--trees N] [--jobs N]
#                     [--timeout SECONDS] [--rerun build/mutate/results.jsonl]
#                     [--only FILE,...] [--list]
set -euo pipefail
cd "$(dirname "$0")/.."
exec python3 scripts/mutate.py "$@"
