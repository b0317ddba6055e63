#!/usr/bin/env python3
"""Adds a named regression test with its bytes inline to
fuzz/regressions/<target>.cpp (made when missing).

    add_regression.py TARGET NAME FILE [--answer HEX] [--comment TEXT]

NAME is the test's name (CamelCase); --answer pins the input's answer, as
replay_<target> --answers prints it. An input that is already in the file
is not added again. scripts/fuzz.sh --long calls it for every finding, with
the name <Kind><first 12 hex digits of the input's SHA-1> and no answer."""
import argparse
import hashlib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def suite(target):
    return "".join(part.capitalize() for part in target.split("_")) + "Regression"


def header(target):
    return (f"// Regression inputs of fuzz_{target}: see RegressionTest.h.\n"
            f"#include \"RegressionTest.h\"\n")


def test(target, name, data, answer, comment):
    digest = hashlib.sha1(data).hexdigest()
    lines = [""]
    for line in (comment or "").splitlines():
        lines.append(f"// {line}".rstrip())
    lines.append(f"// sha1 {digest}")
    values = [f"0x{b:02X}" for b in data]
    body = []
    for i in range(0, len(values), 12):
        body.append("    " + ", ".join(values[i:i + 12]))
    pinned = f"0x{answer}u" if answer else "0"
    if body:
        lines.append(f"QLFUZZ_REGRESSION({suite(target)}, {name}, {pinned},")
        lines.append(",\n".join(body) + ")")
    else:
        lines.append(f"QLFUZZ_REGRESSION({suite(target)}, {name}, {pinned})")
    return "\n".join(lines) + "\n", digest


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("target")
    parser.add_argument("name")
    parser.add_argument("file")
    parser.add_argument("--answer")
    parser.add_argument("--comment")
    args = parser.parse_args()
    with open(args.file, "rb") as f:
        data = f.read()
    path = os.path.join(HERE, f"{args.target}.cpp")
    existing = open(path).read() if os.path.exists(path) else header(args.target)
    text, digest = test(args.target, args.name, data, args.answer, args.comment)
    if f"sha1 {digest}" in existing:
        print(f"{args.target}: {args.name}: already there")
        return 0
    if f", {args.name}," in existing or f", {args.name})" in existing:
        sys.exit(f"{args.target}: a test named {args.name} is already there")
    with open(path, "w") as f:
        f.write(existing + text)
    print(f"{args.target}: {args.name} added to {os.path.relpath(path)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
