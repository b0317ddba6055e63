#!/usr/bin/env python3
"""Lists the branches that no test takes, from an `llvm-cov export` file.

    coverage-branches.py COVERAGE.json EXPLAINED.txt SOURCE_ROOT

Each branch not taken both ways is printed as file:line, the side never
taken and the line's code, followed by its reason when EXPLAINED.txt has
an entry for it. An entry is one line,

    file | snippet | reason

and matches every untaken branch of that file whose source line contains
the snippet. Exits with 1 when an untaken branch has no entry, and names
entries that no longer match any branch, so that the table stays true.
"""
import json
import os
import sys


def load_explained(path):
    entries = []
    with open(path, encoding="utf-8") as table:
        for number, line in enumerate(table, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            parts = [part.strip() for part in line.split("|", 2)]
            if len(parts) != 3 or not all(parts):
                sys.exit(f"{path}:{number}: expected 'file | snippet | reason'")
            entries.append({"file": parts[0], "snippet": parts[1], "reason": parts[2], "used": False})
    return entries


def untaken_branches(coverage, root):
    # Branch record: line, column, end line, end column, times true,
    # times false, file id, expanded file id, kind. A template has a record
    # for each instantiation (of every program it is built into): a branch
    # of the source counts as taken both ways when its records together
    # take both sides.
    counts = {}
    lines_of = {}
    for data in coverage["data"]:
        for entry in data["files"]:
            name = os.path.relpath(entry["filename"], root)
            if name not in lines_of:
                with open(entry["filename"], encoding="utf-8") as source:
                    lines_of[name] = source.read().splitlines()
            for branch in entry.get("branches", []):
                key = (name, branch[0], branch[1])
                true_count, false_count = counts.get(key, (0, 0))
                counts[key] = (true_count + branch[4], false_count + branch[5])
    for (name, line, column), (true_count, false_count) in counts.items():
        if true_count > 0 and false_count > 0:
            continue
        side = "neither side" if true_count == 0 and false_count == 0 else (
            "never true" if true_count == 0 else "never false")
        lines = lines_of[name]
        code = lines[line - 1].strip() if line - 1 < len(lines) else ""
        yield name, line, column, side, code


def main():
    coverage_path, explained_path, root = sys.argv[1:4]
    with open(coverage_path, encoding="utf-8") as export:
        coverage = json.load(export)
    explained = load_explained(explained_path)
    unexplained = 0
    branches = sorted(untaken_branches(coverage, root))
    print(f"\nBranches not taken both ways: {len(branches)}")
    for name, line, column, side, code in branches:
        match = next((e for e in explained if e["file"] == name and e["snippet"] in code), None)
        print(f"{name}:{line}:{column}: {side}: {code}")
        if match is None:
            unexplained += 1
            print("    UNEXPLAINED")
        else:
            match["used"] = True
            print(f"    {match['reason']}")
    for entry in explained:
        if not entry["used"]:
            print(f"stale entry in {explained_path}: {entry['file']} | {entry['snippet']}")
    if unexplained:
        print(f"{unexplained} branch(es) not taken and not explained")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
