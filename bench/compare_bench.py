#!/usr/bin/env python3
"""Ostravander beside `dialog --timebox "" 0 0`, in turns within one run.

Each program runs in an 80x25 pseudo-terminal (TERM=xterm-256color) and is
measured the same way as idle_bench.py measures Ostravander: the first frame
(the median of several starts, beside an exec'd printf as the floor), 10 s idle on its waiting screen (Ostravander's main menu, past the splash;
dialog's time box), the answer to a key (Down in the menu; Up, which turns the
hour, in the time box) and the peak resident memory. The rounds alternate
between the two; the table shows the median of the rounds (the maximum for
maxima and memory) and the ratio Ostravander / dialog. Installs dialog from
Debian's packages when it is missing. Run by hand on a release build; not
part of the tests.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time
from pathlib import Path

import idle_bench as bench

DIALOG = ["dialog", "--timebox", "", "0", "0"]
# The least a program can take to show anything: exec and the first write.
EXEC_FLOOR = ["/usr/bin/printf", "x"]
ESC = b"\x1b"
# Up as xterm sends it in keypad mode, which dialog's curses asks for; curses
# takes the cursor-mode form for Esc and two more keys.
KEYPAD_UP = b"\x1bOA"
TAB = b"\t"

# name, how the rounds are combined, unit
FIGURES = [
    ("first_frame_ms", statistics.median, "ms"),
    ("first_frame_bytes", statistics.median, "B"),
    ("idle_cpu_percent", statistics.median, "% of a core"),
    ("idle_wakeups_per_s", statistics.median, "/s"),
    ("idle_bytes_per_s", statistics.median, "B/s"),
    ("key_answer_median_ms", statistics.median, "ms"),
    ("key_answer_max_ms", max, "ms"),
    ("peak_rss_mb", max, "MiB"),
]


def ensure_dialog():
    if shutil.which("dialog"):
        return
    sudo = [] if os.geteuid() == 0 else ["sudo"]
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True, env=env)
    subprocess.run(sudo + ["apt-get", "install", "-y", "-qq", "dialog"], check=True, env=env)


def end(master, pid, keys):
    """Sends keys, then waits up to 5 s for the program to end; its exit code, or None if killed."""
    for key in keys:
        os.write(master, key)
        bench.read_answer(master, time.perf_counter())
    deadline = time.perf_counter() + 5
    while time.perf_counter() < deadline:
        bench.read_some(master, 0.02)
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return os.waitstatus_to_exitcode(status)
    os.kill(pid, 9)
    os.waitpid(pid, 0)
    return None


class Ostravander:
    name = "Ostravander"
    key = bench.DOWN

    def __init__(self, binary):
        self.argv = [binary]

    @staticmethod
    def reach_idle(master):
        bench.reach_main_menu(master)

    @staticmethod
    def quit(master, pid):
        return end(master, pid, [bench.END, bench.ENTER, bench.ENTER])


class Dialog:
    name = "dialog"
    key = KEYPAD_UP
    argv = DIALOG

    @staticmethod
    def reach_idle(master):
        """Tab twice moves the focus from the OK button, past Cancel, to the hour."""
        for _ in range(2):
            os.write(master, TAB)
            bench.read_answer(master, time.perf_counter())
        bench.read_answer(master, time.perf_counter(), settle=bench.MENU_SETTLE)

    @staticmethod
    def quit(master, pid):
        return end(master, pid, [ESC])


def first_frames(argvs, starts):
    """Each program started and ended again starts times, in turns; the first frame's
    time (median, ms) and bytes for each."""
    times, sizes = {}, {}
    for _ in range(starts):
        for argv in argvs:
            started = time.perf_counter()
            pid, master = bench.start(argv)
            ms, size = bench.first_frame(master, started)
            times.setdefault(argv[0], []).append(ms)
            sizes[argv[0]] = size
            os.kill(pid, 9)
            os.waitpid(pid, 0)
            os.close(master)
    return {argv[0]: (statistics.median(times[argv[0]]), sizes[argv[0]]) for argv in argvs}


def measure(program, args):
    pid, master = bench.start(program.argv)
    figures = {}
    bench.first_frame(master, time.perf_counter())
    program.reach_idle(master)
    cpu, wakeups, rate = bench.idle(master, pid, args.idle_seconds)
    figures["idle_cpu_percent"] = cpu
    figures["idle_wakeups_per_s"] = wakeups
    figures["idle_bytes_per_s"] = rate
    figures["key_answer_median_ms"], figures["key_answer_max_ms"] = bench.key_answers(
        master, args.key_repeats, program.key)
    figures["peak_rss_mb"] = bench.peak_rss_mb(pid)
    program.quit(master, pid)
    os.close(master)
    return figures


def ratio(ours, theirs):
    if theirs == 0:
        return "-" if ours == 0 else "inf"
    return f"{ours / theirs:.2f}"


def report(rounds, names):
    print(f"{'figure':22} {'unit':12} {names[0]:>12} {names[1]:>12} {'ratio':>8}   target")
    for name, combine, unit in FIGURES:
        ours = combine(r[names[0]][name] for r in rounds)
        theirs = combine(r[names[1]][name] for r in rounds)
        target = "no more than dialog's" if name == "peak_rss_mb" else ""
        if name == "peak_rss_mb":
            target += "   ok" if ours <= theirs else "   MISSED"
        else:
            target = bench.target_text(name, ours)
        print(f"{name:22} {unit:12} {ours:12.4f} {theirs:12.4f} {ratio(ours, theirs):>8}   {target}")


def main():
    sys.stdout.reconfigure(line_buffering=True)
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary", nargs="?", default=str(root / "build/release/ostravander"))
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    parser.add_argument("--key-repeats", type=int, default=20)
    parser.add_argument("--starts", type=int, default=10,
                        help="starts of each program a round for the first frame")
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"no program at {args.binary}: build the release first (see bench/README.md)")
    ensure_dialog()
    floor = []

    programs = [Ostravander(args.binary), Dialog()]
    rounds = []
    for number in range(args.rounds):
        # Each round starts with the other program, so neither always goes first.
        order = programs if number % 2 == 0 else programs[::-1]
        frames = first_frames([program.argv for program in order] + [EXEC_FLOOR], args.starts)
        round_figures = {}
        for program in order:
            round_figures[program.name] = measure(program, args)
            figures = round_figures[program.name]
            figures["first_frame_ms"], figures["first_frame_bytes"] = frames[program.argv[0]]
        floor.append(frames[EXEC_FLOOR[0]][0])
        rounds.append(round_figures)
        print(f"round {number + 1} of {args.rounds} done", file=sys.stderr, flush=True)
    report(rounds, [program.name for program in programs])
    print(f"exec floor: {statistics.median(floor):.2f} ms from start to the first byte of "
          f"`{' '.join(EXEC_FLOOR)}` in the same terminal, which no program starts faster than")


if __name__ == "__main__":
    main()
