"""Writes Windows .ico files from pixel functions, so the project's art is generated, not stored.

draw(x, y, size) returns (r, g, b, a) for one pixel of a size x size image, y going down.
"""
from __future__ import annotations

import struct
import zlib
from typing import Callable, Iterable

Pixel = tuple[int, int, int, int]


def _image(size: int, draw: Callable[[int, int, int], Pixel]) -> bytes:
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    mask_row_bytes = ((size + 31) // 32) * 4
    mask = bytearray()
    for y in range(size - 1, -1, -1):  # bottom-up rows
        bits = bytearray(mask_row_bytes)
        for x in range(size):
            r, g, b, a = draw(x, y, size)
            colour += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colour) + bytes(mask)


def _png(size: int, draw: Callable[[int, int, int], Pixel]) -> bytes:
    rows = b"".join(b"\0" + b"".join(bytes(draw(x, y, size)) for x in range(size)) for y in range(size))

    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def write_ico(path: str, draw: Callable[[int, int, int], Pixel], sizes: Iterable[int] = (16, 32, 48),
              png: bool = False) -> None:
    """png: store the images PNG-compressed (read by the system since Vista): a fifth of the
    bitmap form, which matters for icons that sit inside a small program."""
    images = [(s, (_png if png else _image)(s, draw)) for s in sizes]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for s, data in images:
        out += struct.pack("<BBBBHHII", s % 256, s % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    for _, data in images:
        out += data
    with open(path, "wb") as f:
        f.write(out)


def blend(a: Pixel, b: Pixel, t: float) -> Pixel:
    t = max(0.0, min(1.0, t))
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))  # type: ignore[return-value]
