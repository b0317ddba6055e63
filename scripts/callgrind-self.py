#!/usr/bin/env python3
"""Each function's own instructions in one callgrind dump, the largest first.

    scripts/callgrind-self.py DUMP [RUNS]

DUMP is a dump that `scripts/bench.sh --instructions --keep-dumps DIR` kept
(names uncompressed); RUNS divides every count, for instance the number of
designations times the 16 counted runs, to give instructions per call.
The cost lines that follow a "calls=" line are the callee's and are not
counted as the caller's own.
"""
import collections
import signal
import sys


def own_costs(path):
    costs = collections.Counter()
    function = None
    callee_cost_follows = False
    with open(path, errors="replace") as dump:
        for line in dump:
            if line.startswith("fn="):
                function = line[3:].rstrip("\n")
            elif line.startswith("calls="):
                callee_cost_follows = True
            elif line[:1].isdigit() or line[:1] in "+-*":
                if callee_cost_follows:
                    callee_cost_follows = False
                elif function is not None:
                    fields = line.split()
                    if len(fields) >= 2:
                        costs[function] += int(fields[1])
    return costs


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet when piped into head
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    runs = float(sys.argv[2]) if len(sys.argv) == 3 else 1.0
    costs = own_costs(sys.argv[1])
    print(f"{sum(costs.values()) / runs:10.1f}  in all")
    for function, cost in costs.most_common(40):
        print(f"{cost / runs:10.1f}  {function[:160]}")


if __name__ == "__main__":
    main()
