#!/usr/bin/env python3
"""Writes the seed inputs of fuzz/corpus/: the ways through the program and the
kinds of terminal input that the fuzz targets start from. The input formats are
described at the top of decoder_fuzz.cpp and program_fuzz.cpp; the keys are
read from kKeys there, so a seed names a key as that list does (kUp is "Up",
'x' is "x"). Run it again after changing either; with --check it only says
whether the seeds in the tree are what it would write."""

import re
import struct
import sys
from pathlib import Path

FUZZ = Path(__file__).resolve().parent
CORPUS = FUZZ / "corpus"


def fuzzer_keys(source=FUZZ / "program_fuzz.cpp"):
    """The names of kKeys in the program fuzzer, in its order."""
    table = re.search(r"kKeys\[\] = \{(.*?)\};", source.read_text(), re.S)
    if table is None:
        sys.exit(f"no kKeys table in {source}")
    names = []
    for entry in (e.strip() for e in table.group(1).split(",")):
        if not entry:
            continue
        key = re.fullmatch(r"keys::k(\w+)|'(.)'", entry)
        if key is None:
            sys.exit(f"cannot read the key {entry!r} of kKeys in {source}")
        names.append(key.group(1) or key.group(2))
    return names


KEYS = fuzzer_keys()


class Script:
    def __init__(self, start_ms=8 * 3600 * 1000, motor=0):
        self.data = bytearray(struct.pack("<I", start_ms)) + bytes([motor])

    def keys(self, *names):
        for name in names:
            self.data.append(KEYS.index(name))
        return self

    def pause(self, ms=40):
        """The clock runs on; type-ahead drains stop here."""
        self.data += bytes([0xD0, ms // 4])
        return self

    def wait_seconds(self, tenths):
        self.data += bytes([0xE0, tenths])
        return self

    def jump(self, ms):
        self.data += bytes([0xE8]) + struct.pack("<I", ms)[:3]
        return self

    def click(self, col, row):
        self.data += bytes([0xB0, col - 1, row - 1])
        return self

    def drag(self, start, *cells):
        self.data += bytes([0xC0 + len(cells) - 1, start[0] - 1, start[1] - 1])
        for col, row in cells:
            self.data += bytes([col - 1, row - 1])
        return self

    def type(self, text):
        self.data += bytes([0xF0, len(text)]) + text.encode("latin-1")
        return self

    def paste(self, text):
        self.data += bytes([0xF8, len(text)]) + text.encode("latin-1")
        return self

    def raw_key(self, code):
        self.data += bytes([0xA0]) + struct.pack("<H", code)
        return self

    def ctrl_break(self):
        self.data.append(0xFF)
        return self

    def past_splash(self):
        return self.pause().keys("Enter").pause()

    def quit(self):
        return self.keys("End", "Enter").pause().keys("Enter")


def program_seeds():
    s = Script
    return {
        "quit": s().past_splash().quit(),
        "quit_after_cancels": s().past_splash().keys("End", "Enter", "Tab", "Enter").pause()
        .keys("Enter", "Esc").pause().keys("Enter", "F10").pause().quit(),
        "about_story_catalog": s().past_splash().keys("Enter").pause().keys("Esc").pause()
        .keys("Down", "Enter").pause().keys("PgDn", "CtrlPgDn", "Down", "Right", "CtrlPgUp", "Esc")
        .pause().keys("Down", "Enter").pause().keys("x").pause().quit(),
        "set_time": s().past_splash().keys("End", "Up", "Enter").pause().keys("Tab", "Enter")
        .pause().type("093000").keys("F10").pause().keys("Enter").pause().quit(),
        "set_time_pm_by_mouse": s().past_splash().keys("End", "Up", "Enter").pause()
        .keys("Tab", "Enter").pause().type("1130").keys("Tab", "Down", "Space").click(35, 12)
        .pause().click(38, 13).pause().quit(),
        "invalid_times": s().past_splash().keys("End", "Up", "Enter").pause().keys("Tab", "Enter")
        .pause().type("99").keys("F10").pause().keys("Enter").pause()
        .keys("AltD").type("129999").keys("F10").pause().keys("Enter").pause().keys("Enter")
        .pause().type("-1").keys("Left", "Ins", "Del", "Backspace", "Home", "End", "ShiftTab", "Esc")
        .pause().quit(),
        "accept_time": s().past_splash().keys("End", "Up", "Enter").pause().keys("Enter").pause()
        .quit(),
        "move_windows": s().past_splash().keys("CtrlF5", "Left", "Left", "Up", "Down", "Enter")
        .drag((33, 4), (20, 2), (10, 15)).keys("End", "Enter").pause()
        .keys("CtrlF5", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Up", "Enter").quit(),
        "mouse_menu": s().past_splash().click(34, 6).pause().click(38, 16).pause()
        .drag((34, 6), (34, 7), (34, 8), (34, 10), (34, 12)).pause().click(31, 13),
        "clock_runs_over_midnight": s(start_ms=86_399_000).past_splash().wait_seconds(30)
        .jump(86_000_000).pause().keys("F1", "Home").quit(),
        "motor_running": s(motor=0x81 | (2 << 4)).past_splash().quit(),
        "motor_runs_on_near_midnight": s(start_ms=86_396_000, motor=0xF3).past_splash().quit(),
        "ctrl_break": s().past_splash().keys("Down").pause().keys("End", "Enter").pause().ctrl_break(),
        "pastes": s().past_splash().paste("\r\x1b[B").keys("End", "Up", "Enter").pause()
        .paste("\r").keys("Tab", "Enter").pause().paste("09:30\r00\x1b").keys("F10").pause()
        .keys("Enter").pause().keys("End", "Enter").pause().paste("\r").keys("Enter"),
        "raw_codes": s().past_splash().raw_key(514).raw_key(0).raw_key(65535).type("\x00\x7f\xff")
        .quit(),
    }


def decoder_read(data, timing=0, gap=None):
    assert len(data) < 64, "a read is at most 63 bytes"
    op = bytes([(timing << 6) | len(data)])
    return op + (bytes([gap]) if gap is not None else b"") + data


def decoder_seeds():
    r = decoder_read
    timeout = r(b"", timing=2)
    return {
        "cursor_keys": r(b"\x1b[A\x1b[B\x1b[C\x1b[D\x1b[H\x1b[F\x1bOA\x1bOH"),
        "modified_keys": r(b"\x1b[1;5C\x1b[1;2A\x1b[5;5~\x1b[6;5~\x1b[3~\x1b[2~\x1b[Z"),
        "function_keys": r(b"\x1bOP\x1bOQ\x1b[15~\x1b[21~\x1b[24;5~\x1bO5P\x1b[[A\x1b[[E"),
        "rxvt_keys": r(b"\x1b[2$\x1b[5^\x1b[6@\x1b[a\x1bOb\x1bOM\x1bOj\x1bOy"),
        "alt_keys": r(b"\x1bx\x1bD\x1b1\x1b0\x1b-\x1b=\x1b\x7f\x1b\x08"),
        "lone_esc_then_timeout": r(b"\x1b") + timeout + r(b"\x1b\x1b") + timeout,
        "esc_o_timeout": r(b"\x1bO") + timeout + r(b"x"),
        "split_sequences": r(b"\x1b[") + r(b"1;5", timing=1, gap=30) + r(b"A", timing=1, gap=40)
        + r(b"\x1b") + r(b"[<0;1", timing=1, gap=200) + r(b"0;5M"),
        "sgr_mouse": r(b"\x1b[<0;10;5M\x1b[<32;11;5M\x1b[<0;11;5m\x1b[<3;1;1M\x1b[<64;1;1M"),
        "classic_mouse": r(b"\x1b[M *(\x1b[M@+(\x1b[M#+(\x1b[M   "),
        "overlong": r(b"\x1b[" + b"1;" * 30) + r(b"1;" * 20 + b"A") + r(b"\x1b[" + b"9" * 61),
        "text_and_controls": r(b"hello \r\n\t\x00\x03\x7f\x08") + r("été".encode()),
        "long_gap": r(b"\x1b[1") + r(b"", timing=3, gap=5) + r(b"~"),
        "pastes": r(b"\x1b[200~12\r\x1b[A\x1b[20") + r(b"1~x\x1b[200~3\x1b") + r(b"\t", timing=1, gap=90)
        + timeout + r(b"\x1b[201~\x1b[5n\x1b[0n\x1b[3n"),
    }


def seeds():
    return {"program_fuzz": program_seeds(), "decoder_fuzz": decoder_seeds()}


def seed_bytes(data):
    return bytes(data.data if isinstance(data, Script) else data)


def write(target, target_seeds):
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in target_seeds.items():
        (folder / name).write_bytes(seed_bytes(data))


def stale_seeds():
    """The seeds in the tree that are missing or not what this script writes."""
    return [f"{target}/{name}" for target, target_seeds in seeds().items()
            for name, data in target_seeds.items()
            if not (CORPUS / target / name).is_file()
            or (CORPUS / target / name).read_bytes() != seed_bytes(data)]


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        stale = stale_seeds()
        for seed in stale:
            print(f"fuzz/corpus/{seed} is not what fuzz/make_seeds.py writes", file=sys.stderr)
        sys.exit(1 if stale else 0)
    for target, target_seeds in seeds().items():
        write(target, target_seeds)
