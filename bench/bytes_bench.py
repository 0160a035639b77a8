#!/usr/bin/env python3
"""The bytes the program writes for its first frame and for each change of screen.

Run by hand on a release build (see README.md); not part of the tests. It walks
the program through its screens in an 80x25 pseudo-terminal, for each terminal
type and locale asked for, and counts what each step writes. It uses the
pieces of idle_bench.py.
"""

import argparse
import os
import sys
import time
from pathlib import Path

import idle_bench as bench

FIRST_FRAME_SECONDS = 1.5  # the first frame: the frame and the splash as it grows
STEP_SETTLE = 0.15  # seconds without output that end a step's answer
ESC, TAB, CTRL_PGDN = b"\x1b", b"\t", b"\x1b[6;5~"

# Each step: its name and the keys that bring it, from the main menu on.
STEPS = [
    ("main menu", [bench.ENTER]),
    ("About", [bench.ENTER]),
    ("back to the menu", [ESC]),
    ("Story", [bench.DOWN, bench.ENTER]),
    ("the story's end", [CTRL_PGDN]),
    ("back to the menu", [ESC]),
    ("Catalog", [bench.DOWN, bench.ENTER]),
    ("back to the menu", [ESC]),
    ("the Master of Time prompt", [bench.DOWN, bench.ENTER]),
    ("the time form", [TAB, bench.ENTER]),
    ("back to the menu", [ESC, ESC]),
]

TERMINALS = [
    ("xterm-256color", "C.UTF-8"),
    ("tmux-256color", "C.UTF-8"),
    ("xterm-256color", ""),
]


def first_output(master, seconds):
    """All the output of the first seconds after the first byte."""
    data, at = bench.first_bytes(master)
    deadline = at + seconds
    while (left := deadline - time.perf_counter()) > 0:
        chunk, _ = bench.read_some(master, left)
        data += chunk
    return len(data)


def step_bytes(master, keys):
    """What the keys bring, sent away from the turn of the title-bar clock."""
    bench.wait_into_second(master, 0.05, 0.2)
    bench.read_answer(master, time.perf_counter(), settle=0.02)
    sent = time.perf_counter()
    total = 0
    for key in keys:
        os.write(master, key)
        # A lone Esc is told from the start of a sequence by a pause.
        data, _ = bench.read_answer(master, time.perf_counter(), settle=STEP_SETTLE)
        total += len(data)
    if time.perf_counter() - sent > 0.8:
        print("  (a step took long enough to take in a clock tick)", file=sys.stderr)
    return total


def walk(binary, term, lang):
    pid, master = bench.start([binary], lang, term)
    figures = [("first frame (1.5 s)", first_output(master, FIRST_FRAME_SECONDS))]
    for name, keys in STEPS:
        figures.append((name, step_bytes(master, keys)))
    bench.quit_program(master, pid)
    os.close(master)
    return figures


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("binaries", nargs="*", default=[str(root / "build/release/ostravander")],
                        help="one or more builds, measured side by side")
    args = parser.parse_args()
    for binary in args.binaries:
        if not os.access(binary, os.X_OK):
            sys.exit(f"no program at {binary}: build the release first (see bench/README.md)")
    for term, lang in TERMINALS:
        print(f"TERM={term} LANG={lang or '(none)'}")
        columns = [walk(binary, term, lang) for binary in args.binaries]
        for i, (name, _) in enumerate(columns[0]):
            values = "".join(f"{column[i][1]:>10}" for column in columns)
            print(f"  {name:28}{values}")
        totals = "".join(f"{sum(v for _, v in column):>10}" for column in columns)
        print(f"  {'all':28}{totals}")


if __name__ == "__main__":
    main()
