#!/usr/bin/env python3
"""Mutation testing of the module's own sources against the linux suite.

Each mutant is one change at one point of one source file: a relational
operator flipped, an integer constant moved by one, && and || swapped, a !
removed, a returned result code swapped, one statement deleted, a bound
check (an if whose condition compares) made false. A sample of the mutants,
drawn with a seed in proportion to each file's code lines, is built in
several copies of the source tree at once, each rebuilt incrementally; a
mutant the suite fails (or that runs out of time) is killed, one that does
not compile counts apart, one that passes survives. A survivor that the
list of equivalent mutants names (by file and code, not by line) is
equivalent; any other survivor fails the run.

Run through scripts/mutate.sh; `scripts/mutate.sh --help` lists the options.
"""

import argparse
import concurrent.futures
import difflib
import hashlib
import json
import os
import random
import re
import resource
import shutil
import signal
import subprocess
import sys
import threading
import time
from dataclasses import dataclass, field

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DIRECTORIES = ("cpu", "codegen", "convert", "check", "tables", "platform")
# The Windows layer is not part of the linux build; its mutants would
# survive the linux suite whatever it tests. The tools' and tests' part of
# platform/ (platform/Host.h and the registry file check, library
# qlcpu_host) is not the module's: the module does not link it, so its
# mutants say nothing of the module (scripts/coverage.sh leaves it out too).
EXCLUDED = (
    "platform/win32/",
    "platform/WindowsSupport.h",
    "platform/Host.h",
    "platform/RegistryFileCheck.h",
    "platform/linux/Host",
    "platform/linux/RegistryFileCheck.cpp",
)
EQUIVALENTS = os.path.join(ROOT, "scripts", "mutate-equivalent.txt")
# Address space of each test process under a mutant.
TEST_MEMORY = 4 << 30

RESULT_SWAPS = {
    "QL_OK": "ERR_NOT_SUPPORTED",
    "ERR_NOT_SUPPORTED": "QL_OK",
    "ERR_OUT_OF_MEMORY": "ERR_NOT_SUPPORTED",
    "ERR_TABLE_BOUNDS": "ERR_NOT_SUPPORTED",
    "ERR_DEVICE_NAME": "ERR_DEVICE_NUMBER",
    "ERR_DEVICE_NUMBER": "ERR_DEVICE_NAME",
    "ERR_DEVICE_POINTS": "ERR_DEVICE_NUMBER",
    "ERR_BLOCK_NUMBER": "ERR_DEVICE_NUMBER",
    "ERR_GENERATOR_NOT_OPEN": "ERR_NOT_SUPPORTED",
}
RELATIONAL_FLIPS = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}


@dataclass
class Mutant:
    path: str  # relative to the root, with forward slashes
    operator: str
    start: int  # offset in the file's text
    end: int
    replacement: str
    line: int = 0
    original: str = ""  # the changed lines, stripped, joined by " / "
    mutated: str = ""
    occurrence: int = 0
    status: str = ""
    test: str = ""
    diff: str = ""
    seconds: float = 0.0

    @property
    def directory(self):
        return self.path.split("/")[0]

    @property
    def key(self):
        return f"{self.path}\t{self.original}\t{self.mutated}\t{self.occurrence}"

    @property
    def ident(self):
        return hashlib.sha1(self.key.encode()).hexdigest()[:10]


# ---------------------------------------------------------------- sources


def source_files():
    files = []
    for directory in DIRECTORIES:
        for base, _, names in os.walk(os.path.join(ROOT, directory)):
            for name in names:
                if not name.endswith((".cpp", ".h")):
                    continue
                rel = os.path.relpath(os.path.join(base, name), ROOT).replace(os.sep, "/")
                if not rel.startswith(EXCLUDED):
                    files.append(rel)
    return sorted(files)


def mask(text):
    """The text with comments, literals and preprocessor lines blanked
    (same length, newlines kept), so that sites are found in code only."""
    out = list(text)
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out[i] = " "
                    i += 2
                    continue
                out[i] = " "
                i += 1
            continue
        if c == "\n":
            line_start = True
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out[i] = " "
                i += 1
            continue
        if text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            for k in range(i, j):
                if text[k] != "\n":
                    out[k] = " "
            i = j
            continue
        if c in "\"'":
            # A quote right after a digit is a digit separator.
            if c == "'" and i > 0 and text[i - 1].isalnum():
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            for k in range(i, min(j + 1, n)):
                out[k] = " "
            i = j + 1
            continue
        i += 1
    return "".join(out)


def code_lines(masked):
    return sum(1 for line in masked.splitlines() if line.strip())


def line_span(text, start, end):
    a = text.rfind("\n", 0, start) + 1
    b = text.find("\n", end)
    return a, len(text) if b < 0 else b


def describe(text, mutant):
    a, b = line_span(text, mutant.start, mutant.end)
    before = text[a:b]
    after = text[a : mutant.start] + mutant.replacement + text[mutant.end : b]
    squash = lambda s: " / ".join(part.strip() for part in s.split("\n") if part.strip())
    mutant.line = text.count("\n", 0, mutant.start) + 1
    mutant.original = squash(before)
    mutant.mutated = squash(after)


# -------------------------------------------------------------- operators


def statement_start(masked, end):
    """Start of the statement that ends at `end` (a ;), or -1 when it is not
    a statement in a block (a for header, a member initialiser list)."""
    depth = 0
    i = end - 1
    while i >= 0:
        c = masked[i]
        if c in ")]":
            depth += 1
        elif c in "([":
            if depth == 0:
                return -1  # inside a for header or a call
            depth -= 1
        elif depth == 0 and c in ";{}":
            return i + 1
        elif depth == 0 and c == ":" and masked[i - 1] != ":" and masked[i + 1] != ":":
            head = masked[masked.rfind("\n", 0, i) + 1 : i].strip()
            if head.startswith(("case ", "default", "public", "private", "protected")):
                return i + 1
        i -= 1
    return -1


EXPRESSION_STATEMENT = re.compile(
    r"^(\*|\+\+|--)?[A-Za-z_][\w:]*((\.|->)[A-Za-z_]\w*|\[[^\]]*\])*\s*"
    r"(\(|=[^=]|\+=|-=|\|=|&=|\^=|<<=|>>=|\+\+|--|\.|->)"
)
STATEMENT_KEYWORDS = ("return", "break", "continue")
NOT_STATEMENTS = ("using ", "namespace ", "typedef ", "static_assert", "friend ", "template")


def matching_paren(masked, open_index):
    depth = 0
    for i in range(open_index, len(masked)):
        if masked[i] == "(":
            depth += 1
        elif masked[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


def ends_function(masked, after):
    """Whether the statement ending before `after` is the last of a function
    body (the block it closes is not that of an if, else, loop or switch)."""
    rest = masked[after:].lstrip()
    if not rest.startswith("}"):
        return False
    close = after + masked[after:].index("}")
    depth = 0
    i = close
    while i >= 0:
        if masked[i] == "}":
            depth += 1
        elif masked[i] == "{":
            depth -= 1
            if depth == 0:
                break
        i -= 1
    head = masked[:i].rstrip()
    if head.endswith(("else", "do")):
        return False
    if head.endswith(")"):
        depth = 0
        j = len(head) - 1
        while j >= 0:
            if head[j] == ")":
                depth += 1
            elif head[j] == "(":
                depth -= 1
                if depth == 0:
                    break
            j -= 1
        return not re.search(r"\b(if|for|while|switch)\s*$", head[:j])
    return True


def sites(path, text):
    masked = mask(text)
    found = []

    def add(op, start, end, replacement):
        found.append(Mutant(path, op, start, end, replacement))

    for m in re.finditer(r"(?<=\s)(<=|>=|==|!=|<|>)(?=\s)", masked):
        add("relational", m.start(), m.end(), RELATIONAL_FLIPS[m.group(1)])

    for m in re.finditer(r"(?<![\w.])(0[xX][0-9a-fA-F']+|\d[\d']*)([uUlL]*)(?![\w.])", masked):
        statement = masked[masked.rfind(";", 0, m.start()) + 1 : m.start()]
        if "static_assert" in statement or "alignas" in statement:
            continue
        digits = m.group(1).replace("'", "")
        value = int(digits, 16) if digits[:2] in ("0x", "0X") else int(digits, 8 if len(digits) > 1 and digits[0] == "0" else 10)
        form = (lambda v: f"0x{v:X}") if digits[:2] in ("0x", "0X") else str
        for delta in (1, -1):
            if value + delta >= 0:
                add("constant", m.start(1), m.end(1), form(value + delta))

    for m in re.finditer(r"(?<=\s)(&&|\|\|)(?=\s)", masked):
        add("logical", m.start(), m.end(), "||" if m.group(1) == "&&" else "&&")

    for m in re.finditer(r"!(?!=)", masked):
        add("negation", m.start(), m.end(), "")

    for m in re.finditer(r"\b(" + "|".join(RESULT_SWAPS) + r")\b", masked):
        start = max(masked.rfind(c, 0, m.start()) for c in ";{}")
        if re.search(r"\breturn\b", masked[start + 1 : m.start()]):
            add("result", m.start(), m.end(), RESULT_SWAPS[m.group(1)])

    for m in re.finditer(r";", masked):
        start = statement_start(masked, m.start())
        if start < 0:
            continue
        body = masked[start : m.start()].strip()
        if not body or body.startswith(NOT_STATEMENTS):
            continue
        if not (body.startswith(STATEMENT_KEYWORDS) or EXPRESSION_STATEMENT.match(body)):
            continue
        if body.startswith("return") and ends_function(masked, m.end()):
            continue  # a function without its last return does not compile
        begin = start + (len(masked[start : m.start()]) - len(masked[start : m.start()].lstrip()))
        add("statement", begin, m.end(), "")

    for m in re.finditer(r"\bif\s*\(", masked):
        open_index = m.end() - 1
        close = matching_paren(masked, open_index)
        if close < 0:
            continue
        condition = masked[open_index + 1 : close]
        if re.search(r"(?<=\s)(<=|>=|<|>)(?=\s)", condition):
            add("bound", open_index + 1, close, "false")

    found.sort(key=lambda mu: (mu.start, mu.operator, mu.replacement))
    seen = {}
    for mu in found:
        describe(text, mu)
        base = (mu.original, mu.mutated)
        mu.occurrence = seen.get(base, 0)
        seen[base] = mu.occurrence + 1
    return found


# --------------------------------------------------------------- sampling


def sample(files, size, seed):
    texts = {path: open(os.path.join(ROOT, path), encoding="utf-8").read() for path in files}
    candidates = {path: sites(path, texts[path]) for path in files}
    weights = {path: code_lines(mask(texts[path])) for path in files if candidates[path]}
    total_sites = sum(len(candidates[p]) for p in weights)
    size = min(size, total_sites)
    # Largest remainder over the code lines, each file capped at its sites;
    # what a capped file cannot take goes to the others by the same rule.
    quota = dict.fromkeys(weights, 0)
    left = size
    while left > 0:
        open_files = [p for p in weights if quota[p] < len(candidates[p])]
        lines = sum(weights[p] for p in open_files)
        shares = {p: left * weights[p] / lines for p in open_files}
        given = 0
        for p in open_files:
            extra = min(int(shares[p]), len(candidates[p]) - quota[p])
            quota[p] += extra
            given += extra
        rest = left - given
        for p in sorted(open_files, key=lambda p: (-(shares[p] - int(shares[p])), p)):
            if rest == 0:
                break
            if quota[p] < len(candidates[p]):
                quota[p] += 1
                rest -= 1
        left = size - sum(quota.values())
    # Within a file each draw picks an operator first, then one of its
    # sites, so that the many constants and statements do not crowd out
    # the rarer operators.
    rng = random.Random(seed)
    chosen = []
    for path in sorted(weights):
        by_operator = {}
        for mu in candidates[path]:
            by_operator.setdefault(mu.operator, []).append(mu)
        for _ in range(quota[path]):
            operator = rng.choice(sorted(by_operator))
            group = by_operator[operator]
            chosen.append(group.pop(rng.randrange(len(group))))
            if not group:
                del by_operator[operator]
    return chosen, texts, candidates, weights


def read_equivalents():
    """Entries: a line `[file] reason`, then `- original` and `+ mutated`
    (the changed lines, stripped, several joined by ` / `; a bare `+` for a
    deleted statement)."""
    entries = {}
    if not os.path.exists(EQUIVALENTS):
        return entries
    lines = [l.rstrip("\n") for l in open(EQUIVALENTS, encoding="utf-8")]
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip() or line.startswith("#"):
            i += 1
            continue
        m = re.match(r"^\[([^\]]+)\]\s+(.+)$", line)
        if not m or i + 2 >= len(lines) or lines[i + 1][:1] != "-" or lines[i + 2][:1] != "+":
            sys.exit(f"mutate: {EQUIVALENTS}:{i + 1}: expected `[file] reason`, `- original`, `+ mutated`")
        entries[(m.group(1), lines[i + 1][1:].strip(), lines[i + 2][1:].strip())] = m.group(2)
        i += 3
    return entries


# -------------------------------------------------------------- the trees


def tracked_files():
    out = subprocess.run(
        ["git", "ls-files", "-co", "--exclude-standard", "-z"], cwd=ROOT, check=True, capture_output=True
    ).stdout.decode()
    return [f for f in out.split("\0") if f and os.path.isfile(os.path.join(ROOT, f))]


def sync_tree(tree, files):
    """Copies the files that differ into the tree, leaving the others (and
    their times) alone so that the build stays incremental."""
    for rel in files:
        src = os.path.join(ROOT, rel)
        dst = os.path.join(tree, rel)
        with open(src, "rb") as f:
            data = f.read()
        if os.path.exists(dst):
            with open(dst, "rb") as f:
                if f.read() == data:
                    continue
        os.makedirs(os.path.dirname(dst), exist_ok=True)
        with open(dst, "wb") as f:
            f.write(data)
        shutil.copymode(src, dst)


class Tree:
    def __init__(self, base, index, jobs, timeout):
        self.src = os.path.join(base, f"tree-{index}")
        self.build = os.path.join(self.src, "build", "linux")
        self.jobs = jobs
        self.timeout = timeout
        self.log = os.path.join(base, f"tree-{index}.log")

    def run(self, command, timeout, memory=None):
        """The command's exit status and output; None for the status when it
        ran out of time, its whole process group then killed."""
        def limit():
            if memory:
                resource.setrlimit(resource.RLIMIT_AS, (memory, memory))
        with open(self.log, "a") as log:
            log.write(f"$ {' '.join(command)}\n")
            log.flush()
            proc = subprocess.Popen(command, cwd=self.src, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                    start_new_session=True, preexec_fn=limit)
            try:
                out, _ = proc.communicate(timeout=timeout)
                code = proc.returncode
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                out, _ = proc.communicate()
                code = None
            text = out.decode(errors="replace")
            log.write(text)
            return code, text

    def prepare(self, files):
        sync_tree(self.src, files)
        if not os.path.exists(os.path.join(self.build, "build.ninja")):
            code, out = self.run(["cmake", "--preset", "linux"], 600)
            if code != 0:
                sys.exit(f"mutate: configuring {self.src} failed:\n{out[-3000:]}")
        code, out = self.build_all(3600)
        if code != 0:
            sys.exit(f"mutate: the unchanged sources do not build in {self.src}:\n{out[-3000:]}")
        code, out = self.test()
        if code != 0:
            sys.exit(f"mutate: the unchanged sources fail the suite in {self.src}:\n{out[-3000:]}")

    def build_all(self, timeout):
        return self.run(["cmake", "--build", self.build, f"-j{self.jobs}"], timeout)

    def test(self):
        # The whole suite under one timeout; each test program limited in
        # address space, so that a mutant that allocates without end fails
        # rather than takes the machine's memory.
        return self.run(["ctest", "--test-dir", self.build, f"-j{self.jobs}", "--stop-on-failure",
                         "--output-on-failure"], self.timeout, memory=TEST_MEMORY)

    def try_mutant(self, mutant, text):
        path = os.path.join(self.src, mutant.path)
        mutated = text[: mutant.start] + mutant.replacement + text[mutant.end :]
        began = time.monotonic()
        with open(path, "w", encoding="utf-8") as f:
            f.write(mutated)
        try:
            code, out = self.build_all(900)
            if code != 0:
                mutant.status = "uncompilable"
                return
            code, out = self.test()
            if code is None:
                mutant.status = "killed"
                mutant.test = "(suite timeout)"
            elif code != 0:
                mutant.status = "killed"
                failed = re.findall(r"\d+ - (\S+) \((Failed|Timeout|SEGFAULT|Subprocess aborted|Child aborted|Exception)", out)
                names = re.findall(r"^\[  FAILED  \] (\S+?\.\S+?)(?: \(|,|$)", out, re.M)
                mutant.test = ", ".join(dict.fromkeys([n for n in names] or [f"{t} ({why})" for t, why in failed]))[:300] or "(suite failed)"
            else:
                mutant.status = "survived"
        finally:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
            mutant.seconds = time.monotonic() - began


# ------------------------------------------------------------------- main


def unified_diff(mutant, text):
    mutated = text[: mutant.start] + mutant.replacement + text[mutant.end :]
    return "".join(difflib.unified_diff(text.splitlines(True), mutated.splitlines(True),
                                        f"a/{mutant.path}", f"b/{mutant.path}", n=2))


def main():
    parser = argparse.ArgumentParser(prog="scripts/mutate.sh", description=__doc__.split("\n\n")[1],
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seed", type=int, default=19, help="sample seed (default 19)")
    parser.add_argument("--size", type=int, default=300, help="mutants in the sample (default 300)")
    parser.add_argument("--trees", type=int, default=4, help="build trees at once (default 4)")
    parser.add_argument("--jobs", type=int, default=2, help="build and test jobs per tree (default 2)")
    parser.add_argument("--timeout", type=int, default=120, help="seconds for the suite per mutant (default 120)")
    parser.add_argument("--rerun", metavar="RESULTS",
                        help="run only the survivors of an earlier run's results file (its mutants, by file and code)")
    parser.add_argument("--only", metavar="FILE[,FILE...]", help="sample from these source files only")
    parser.add_argument("--list", action="store_true", help="print the sample and stop")
    parser.add_argument("--work", default=os.path.join(ROOT, "build", "mutate"),
                        help="folder of the build trees and results (default build/mutate)")
    args = parser.parse_args()

    files = source_files()
    if args.only:
        files = [f for f in files if f in args.only.split(",")]
    chosen, texts, candidates, weights = sample(files, args.size, args.seed)
    if args.rerun:
        previous = [json.loads(l) for l in open(args.rerun, encoding="utf-8")]
        wanted = {p["key"] for p in previous if p["status"] in ("survived", "equivalent")}
        every = {mu.key: mu for path in candidates for mu in candidates[path]}
        missing = sorted(wanted - every.keys())
        for key in missing:
            print(f"mutate: no longer found: {key}", file=sys.stderr)
        chosen = [every[k] for k in sorted(wanted & every.keys())]

    print(f"mutate: seed {args.seed}, {len(chosen)} mutants from {sum(len(c) for c in candidates.values())} "
          f"sites in {len(weights)} files ({sum(weights.values())} code lines)")
    if args.list:
        for mu in chosen:
            print(f"{mu.ident} {mu.path}:{mu.line} {mu.operator}: {mu.original}  =>  {mu.mutated}")
        return 0

    os.makedirs(args.work, exist_ok=True)
    repo_files = tracked_files()
    trees = [Tree(args.work, i, args.jobs, args.timeout) for i in range(args.trees)]
    began = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(len(trees)) as pool:
        list(pool.map(lambda t: t.prepare(repo_files), trees))
    print(f"mutate: {len(trees)} trees ready in {time.monotonic() - began:.0f} s", flush=True)

    equivalents = read_equivalents()
    queue = list(chosen)
    lock = threading.Lock()
    results_path = os.path.join(args.work, "results.jsonl")
    results = open(results_path, "w", encoding="utf-8")
    done = [0]

    def worker(tree):
        while True:
            with lock:
                if not queue:
                    return
                mu = queue.pop(0)
            tree.try_mutant(mu, texts[mu.path])
            if mu.status == "survived" and (mu.path, mu.original, mu.mutated) in equivalents:
                mu.status = "equivalent"
                mu.test = equivalents[(mu.path, mu.original, mu.mutated)]
            mu.diff = unified_diff(mu, texts[mu.path])
            with lock:
                done[0] += 1
                print(f"[{done[0]}/{len(chosen)}] {mu.status:12} {mu.path}:{mu.line} {mu.operator}: "
                      f"{mu.mutated[:90]}  {mu.test[:100]}", flush=True)
                record = {k: getattr(mu, k) for k in ("path", "line", "operator", "original", "mutated",
                                                      "occurrence", "status", "test", "diff", "seconds")}
                record["key"] = mu.key
                results.write(json.dumps(record) + "\n")
                results.flush()

    began = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(len(trees)) as pool:
        list(pool.map(worker, trees))
    elapsed = time.monotonic() - began
    results.close()

    print()
    print(f"{'directory':10} {'mutants':>8} {'uncompilable':>13} {'equivalent':>11} {'killed':>7} {'survived':>9} {'score':>7}")
    survivors = [mu for mu in chosen if mu.status == "survived"]
    rows = sorted({mu.directory for mu in chosen}) + ["all"]
    for d in rows:
        group = [mu for mu in chosen if d == "all" or mu.directory == d]
        count = lambda s: sum(1 for mu in group if mu.status == s)
        live = count("killed") + count("survived")
        score = f"{100.0 * count('killed') / live:.1f}%" if live else "-"
        print(f"{d:10} {len(group):8} {count('uncompilable'):13} {count('equivalent'):11} "
              f"{count('killed'):7} {count('survived'):9} {score:>7}")
    print(f"\nmutate: {len(chosen)} mutants in {elapsed / 60:.1f} min on {len(trees)} trees "
          f"(-j{args.jobs} each); results in {os.path.relpath(results_path, ROOT)}")
    stale = [mu for mu in chosen if mu.status == "killed" and (mu.path, mu.original, mu.mutated) in equivalents]
    for mu in stale:
        print(f"mutate: listed as equivalent but killed by {mu.test}: {mu.path}: {mu.mutated}")
    for mu in survivors:
        print(f"\nSURVIVED {mu.ident} {mu.path}:{mu.line} ({mu.operator})\n{mu.diff}", end="")
    if survivors:
        print(f"\nmutate: {len(survivors)} survivors neither killed nor listed in "
              f"{os.path.relpath(EQUIVALENTS, ROOT)}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
