#!/usr/bin/env python3
"""Start-up, idle and key-answer figures of the program in an 80x25 pseudo-terminal.

Run by hand on a release build (see README.md); not part of the tests. Its pieces
also serve compare_bench.py, which measures another program beside this one.
"""

import argparse
import fcntl
import os
import pty
import re
import select
import signal
import statistics
import struct
import sys
import termios
import time
from pathlib import Path

COLUMNS, ROWS = 80, 25
MENU_DRAWN = b"Program."  # the end of the first item's hint: blanks may be sent as cursor moves
SETTLE = 0.05  # seconds without output that end an answer
# Seconds without output that end the first frame: the splash window that
# follows it grows in steps 10 ms apart.
FIRST_FRAME_QUIET = 0.005
MENU_SETTLE = 0.5  # seconds at the main menu before the idle measurement
UP, DOWN, END, ENTER = b"\x1b[A", b"\x1b[B", b"\x1b[F", b"\r"

# The program asks where the cursor went after a glyph and one repeat of it,
# written at the start of a row (its probe of the repeat). The pseudo-terminal
# answers as xterm, which repeats every glyph, does: two cells on.
CURSOR_REQUEST = re.compile(rb"\x1b\[(\d*)H(?:(?!\x1b\[\d*H).)*?\x1b\[6n", re.DOTALL)

TARGETS = {
    "first_frame_ms": ("<=", 10.0),
    "idle_cpu_percent": ("<=", 0.02),
    "idle_wakeups_per_s": ("<=", 1.2),
    "idle_bytes_per_s": ("<=", 8.0),
    "key_answer_median_ms": ("<=", 1.0),
    "key_answer_max_ms": ("<=", 1.0),
}


def start(argv, lang="C.UTF-8", term="xterm-256color"):
    """Runs argv in a new 80x25 pseudo-terminal with TERM=term and LANG=lang,
    or no LANG for an empty one; (pid, master side)."""
    pid, master = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        # The same terminal for every run, whoever starts the benchmark and
        # wherever: inside tmux the program would draw for tmux.
        env = dict(os.environ, TERM=term, LANG=lang)
        for name in ("COLORTERM", "LC_ALL", "LC_CTYPE", "TMUX") + (() if lang else ("LANG",)):
            env.pop(name, None)
        os.execvpe(argv[0], argv, env)
    return pid, master


def answer_cursor_requests(master, data):
    """Answers the probe's requests among the bytes read, as a terminal that repeats."""
    for request in CURSOR_REQUEST.finditer(data):
        row = int(request.group(1) or 1)
        os.write(master, b"\x1b[%d;3R" % row)


def read_some(master, timeout):
    """Bytes that arrive within timeout seconds, with their arrival time; b"" if none."""
    ready, _, _ = select.select([master], [], [], max(timeout, 0))
    if not ready:
        return b"", None
    try:
        data = os.read(master, 65536)
    except OSError:  # the program has closed the terminal
        return b"", None
    at = time.perf_counter()
    answer_cursor_requests(master, data)
    return data, at


def read_answer(master, started, settle=SETTLE, limit=5.0):
    """Reads until settle seconds pass without output; (bytes, time of the last byte)."""
    data, last = b"", None
    while time.perf_counter() - started < limit:
        chunk, at = read_some(master, settle)
        if not chunk:
            break
        data, last = data + chunk, at
    return data, last


def first_bytes(master):
    """The first bytes the program draws, and when the last of them came."""
    data, last = read_some(master, 5.0)
    if not data:
        sys.exit("nothing was drawn within 5 s")
    return data, last


def first_frame(master, started):
    """The first burst of output: (ms from started to its last byte, its bytes)."""
    data, last = first_bytes(master)
    rest, rest_last = read_answer(master, last, settle=FIRST_FRAME_QUIET)
    if rest:
        data, last = data + rest, rest_last
    return (last - started) * 1000, len(data)


def reach_main_menu(master):
    """Closes the splash with a key and waits until the main menu has settled."""
    os.write(master, ENTER)
    data = b""
    deadline = time.perf_counter() + 5
    while MENU_DRAWN not in data:
        chunk, _ = read_some(master, deadline - time.perf_counter())
        if not chunk:
            sys.exit("the main menu did not appear within 5 s of the key")
        data += chunk
    read_answer(master, time.perf_counter(), settle=MENU_SETTLE)


def task_ids(pid):
    return os.listdir(f"/proc/{pid}/task")


def cpu_ns(pid):
    """CPU time of every thread, in nanoseconds, from the scheduler's own count."""
    total = 0
    for tid in task_ids(pid):
        with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
            total += int(f.read().split()[0])
    return total


def status_fields(pid, tid=None):
    path = f"/proc/{pid}/status" if tid is None else f"/proc/{pid}/task/{tid}/status"
    fields = {}
    with open(path) as f:
        for line in f:
            name, _, value = line.partition(":")
            fields[name] = value.strip()
    return fields


def voluntary_switches(pid):
    return sum(int(status_fields(pid, tid)["voluntary_ctxt_switches"]) for tid in task_ids(pid))


def idle(master, pid, seconds):
    cpu0, wake0, t0 = cpu_ns(pid), voluntary_switches(pid), time.perf_counter()
    written = 0
    while (left := seconds - (time.perf_counter() - t0)) > 0:
        chunk, _ = read_some(master, left)
        written += len(chunk)
    elapsed = time.perf_counter() - t0
    cpu = (cpu_ns(pid) - cpu0) / 1e9
    wakeups = voluntary_switches(pid) - wake0
    return 100 * cpu / elapsed, wakeups / elapsed, written / elapsed


def wait_into_second(master, low=0.3, high=0.7):
    """Waits, reading, until the wall clock is between low and high in its second,
    away from the moment the title-bar clock changes."""
    while not low <= time.time() % 1 <= high:
        read_some(master, 0.02)


def key_answers(master, repeats, key=DOWN):
    latencies = []
    for _ in range(repeats):
        wait_into_second(master)
        read_answer(master, time.perf_counter(), settle=0.02)  # nothing left over
        sent = time.perf_counter()
        os.write(master, key)
        data, last = read_answer(master, sent)
        if not data:
            sys.exit(f"no answer to the key {key!r}")
        latencies.append((last - sent) * 1000)
    return statistics.median(latencies), max(latencies)


def peak_rss_mb(pid):
    return int(status_fields(pid)["VmHWM"].split()[0]) / 1024


def quit_program(master, pid):
    for key in (END, ENTER, ENTER):
        os.write(master, key)
        read_answer(master, time.perf_counter())
    deadline = time.perf_counter() + 5
    while time.perf_counter() < deadline:
        read_some(master, 0.02)
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return os.waitstatus_to_exitcode(status)
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
    return None


def target_text(name, value):
    """The figure's target and whether value meets it; "" for a figure without one."""
    target = TARGETS.get(name)
    if target is None:
        return ""
    op, limit = target
    met = value <= limit if op == "<=" else value < limit
    return f"target {op} {limit:g}   {'ok' if met else 'MISSED'}"


def report(figures):
    for name, value in figures.items():
        if name not in TARGETS:
            print(f"{name:24} {value}")
            continue
        print(f"{name:24} {value:10.4f}   {target_text(name, value)}")


def main():
    root = Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("binary", nargs="?", default=str(root / "build/release/ostravander"))
    parser.add_argument("--idle-seconds", type=float, default=10.0)
    parser.add_argument("--key-repeats", type=int, default=20)
    parser.add_argument("--lang", default="C.UTF-8",
                        help="the locale to run in; empty for none (the terminal's line-drawing set)")
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        sys.exit(f"no program at {args.binary}: build the release first (see bench/README.md)")

    started = time.perf_counter()
    pid, master = start([args.binary], args.lang)
    figures = {}
    figures["first_frame_ms"], figures["first_frame_bytes"] = first_frame(master, started)
    reach_main_menu(master)
    cpu, wakeups, rate = idle(master, pid, args.idle_seconds)
    figures["idle_cpu_percent"] = cpu
    figures["idle_wakeups_per_s"] = wakeups
    figures["idle_bytes_per_s"] = rate
    figures["key_answer_median_ms"], figures["key_answer_max_ms"] = key_answers(master, args.key_repeats)
    figures["peak_rss_mb"] = peak_rss_mb(pid)
    figures["exit_code"] = quit_program(master, pid)
    os.close(master)
    report(figures)


if __name__ == "__main__":
    main()
