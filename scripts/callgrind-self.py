#!/usr/bin/env python3
"""Each function's own instructions in one callgrind dump, the largest first.

    scripts/callgrind-self.py DUMP [RUNS]
    scripts/callgrind-self.py --inclusive FUNCTION DUMP [RUNS]

DUMP is a dump that `scripts/bench.sh --instructions --keep-dumps DIR` kept,
or any other of callgrind's (names compressed or not); RUNS divides every
count, for instance the number of designations times the 16 counted runs,
to give instructions per call. The cost lines that follow a "calls=" line
are the callee's and are not counted as the caller's own.

With --inclusive: the instructions of the whole dump, then those of the
function named FUNCTION (in full, as the dump names it) and of all it
calls, as `callgrind_annotate --inclusive=yes` counts them: its own and
those of each call it makes. For a function that calls itself the inner
calls count twice.
"""
import collections
import re
import signal
import sys

# A name compressed by callgrind: "(id) name" where it first appears,
# "(id)" after that.
COMPRESSED_NAME = re.compile(r"\((\d+)\)(?: (.*))?$")


def function_name(text, names):
    """The name a "fn=" or "cfn=" line gives, its compressed form expanded."""
    compressed = COMPRESSED_NAME.match(text)
    if not compressed:
        return text
    key, name = compressed.groups()
    if name is not None:
        names[key] = name
    return names.get(key, text)


def cost_lines(path):
    """Yields each cost line's function, its count and whether it is the
    cost of a call that the function makes."""
    names = {}
    function = None
    callee_cost_follows = False
    with open(path, errors="replace") as dump:
        for line in dump:
            if line.startswith("fn="):
                function = function_name(line[3:].rstrip("\n"), names)
            elif line.startswith("cfn="):
                function_name(line[4:].rstrip("\n"), names)
            elif line.startswith("calls="):
                callee_cost_follows = True
            elif line[:1].isdigit() or line[:1] in "+-*":
                fields = line.split()
                if function is not None and len(fields) >= 2:
                    yield function, int(fields[1]), callee_cost_follows
                callee_cost_follows = False


def own_and_inclusive_costs(path):
    own = collections.Counter()
    inclusive = collections.Counter()
    for function, cost, of_call in cost_lines(path):
        inclusive[function] += cost
        if not of_call:
            own[function] += cost
    return own, inclusive


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet when piped into head
    arguments = sys.argv[1:]
    function = None
    if arguments[:1] == ["--inclusive"]:
        if len(arguments) < 2:
            sys.exit(__doc__)
        function = arguments[1]
        arguments = arguments[2:]
    if len(arguments) not in (1, 2):
        sys.exit(__doc__)
    runs = float(arguments[1]) if len(arguments) == 2 else 1.0
    own, inclusive = own_and_inclusive_costs(arguments[0])
    if function is not None and function not in inclusive:
        sys.exit(f"callgrind-self.py: no function {function} in {arguments[0]}")
    print(f"{sum(own.values()) / runs:10.1f}  in all")
    if function is not None:
        print(f"{inclusive[function] / runs:10.1f}  {function}, inclusive")
        return
    for name, cost in own.most_common(40):
        print(f"{cost / runs:10.1f}  {name[:160]}")


if __name__ == "__main__":
    main()
