"""Writes small ProTracker modules for the engine's tests and benchmark: our own notes and
waveforms, so no third-party music is needed.

A module has 4, 6 or 8 channels (half of them playing notes), two looped 8-bit samples
(square and triangle) and `orders` patterns, each cut to `rows` rows by a pattern break, at
speed 3 (60 ms a row): the default is 4 channels, 8 orders of 16 rows, about 7.7 s.
"""
from __future__ import annotations

import struct
import sys
from pathlib import Path

ROW_MS = 60
PERIODS = [428, 381, 339, 320, 285, 254, 226, 214]  # one octave of C major


def _sample_header(name: str, data: bytes, volume: int = 64) -> bytes:
    words = len(data) // 2
    return struct.pack(">22sHBBHH", name.encode(), words, 0, volume, 0, words)


def _note(sample: int, period: int, effect: int = 0, param: int = 0) -> bytes:
    return bytes([(sample & 0xF0) | (period >> 8), period & 0xFF, ((sample & 0x0F) << 4) | effect, param])


TAGS = {4: b"M.K.", 6: b"6CHN", 8: b"8CHN"}


def module(orders: int = 8, rows: int = 16, title: str = "engine test", channels: int = 4, speed: int = 3) -> bytes:
    """`speed` ticks of 20 ms a row: a slow module has patterns many seconds long."""
    if not 1 <= orders <= 128 or not 2 <= rows <= 64 or channels not in TAGS or not 1 <= speed <= 31:
        raise ValueError("orders 1..128, rows 2..64, channels 4, 6 or 8, speed 1..31")
    square = bytes([0x60] * 16 + [0xA0] * 16) * 4
    triangle = bytes(((i * 8 if i < 16 else (32 - i) * 8) - 64) & 0xFF for i in range(32)) * 4
    head = struct.pack("20s", title.encode())
    head += _sample_header("square", square) + _sample_header("triangle", triangle, 48)
    head += bytes(30) * 29
    head += bytes([orders, 127]) + bytes(range(orders)) + bytes(128 - orders) + TAGS[channels]

    patterns = b""
    for p in range(orders):
        cells = []
        for r in range(64):
            row = []
            for ch in range(channels):
                effect, param = 0, 0
                if r == 0 and ch == channels - 1:
                    effect, param = 0xF, speed
                elif r == rows - 1 and ch == channels - 1:
                    effect, param = 0xD, 0  # break to the next order
                if r % 2 == 0 and ch < channels // 2 and r < rows:
                    period = PERIODS[(p + r // 2 + ch * 2) % len(PERIODS)] * (2 if ch % 2 else 1)
                    row.append(_note(1 + ch % 2, period, effect, param))
                else:
                    row.append(_note(0, 0, effect, param))
            cells.append(b"".join(row))
        patterns += b"".join(cells)
    return head + patterns + square + triangle


def length_ms(orders: int = 8, rows: int = 16, speed: int = 3) -> int:
    return orders * rows * ROW_MS * speed // 3


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit("usage: modgen.py OUT.mod [ORDERS [ROWS]]")
    Path(sys.argv[1]).write_bytes(module(*map(int, sys.argv[2:4])))
