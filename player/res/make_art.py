"""Draws the player's art at build time: the 290 x 185 skin, the nine 32 x 32 button icons
and the program icon. Usage: make_art.py OUTPUT_FOLDER."""
from __future__ import annotations

import math
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "cmake"))
from ico import blend, write_ico  # noqa: E402

ACCENT = (40, 200, 230)
CLEAR = (0, 0, 0, 0)


# -- the skin -------------------------------------------------------------------------------
# 5 x 7 letters for the one line of lettering on the skin.
FONT = {
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    " ": ["00000"] * 7,
}

W, H = 290, 185
# Recessed panels under the controls, in window pixels (left, top, right, bottom), so the skin
# frames each control at the place the layout gives it.
PANELS = [
    (5, 5, 91, 41),      # level bars
    (101, 5, 187, 41),   # level graph
    (195, 20, 252, 42),  # time display
    (12, 61, 277, 76),   # seek groove
    (12, 77, 149, 100),  # transport and Open
    (5, 117, 284, 182),  # playlist
    (228, 101, 284, 116),  # playlist buttons (they reach a pixel into the list's frame)
]


def text_pixels(text: str, x0: int, y0: int) -> set[tuple[int, int]]:
    on = set()
    for n, ch in enumerate(text):
        rows = FONT[ch]
        for y, row in enumerate(rows):
            for x, bit in enumerate(row):
                if bit == "1":
                    on.add((x0 + n * 7 + x, y0 + y))
    return on


def noise(x: int, y: int) -> float:
    # A fixed hash, so the brushed texture is the same in every build.
    h = (x * 374761393 + y * 668265263) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h >> 8) & 0xFF) / 255.0


def skin_pixel(x: int, y: int, title: set) -> tuple[int, int, int]:
    v = y / (H - 1)
    base = blend((34, 40, 56, 255), (10, 12, 20, 255), v)
    streak = (noise(0, y) - 0.5) * 6 + (noise(x // 3, y) - 0.5) * 4
    r, g, b = (max(0, min(255, round(c + streak))) for c in base[:3])
    # bevelled outer rim
    if x == 0 or y == 0:
        return (90, 104, 130)
    if x == W - 1 or y == H - 1:
        return (4, 5, 8)
    for (l, t, rr, bb) in PANELS:
        if l <= x <= rr and t <= y <= bb:
            if y == t or x == l:
                return (6, 7, 12)          # shadowed upper-left edge: recessed
            if y == bb or x == rr:
                return (70, 82, 104)       # lit lower-right edge
            inner = blend((8, 10, 16, 255), (16, 20, 30, 255), (y - t) / max(1, bb - t))
            return inner[:3]
    if (x, y) in title:
        return ACCENT
    # a thin accent line between the meters and the transport
    if y == 52 and 8 <= x <= 281:
        fade = 1 - abs(x - 145) / 150
        return blend((r, g, b, 255), ACCENT + (255,), 0.55 * fade)[:3]
    return (r, g, b)


def rle8_row(row: bytes) -> bytes:
    """One row in the bitmap's 8-bit run-length form: runs of a repeated index as (count, index),
    the rest as literal stretches (0, count, indices..., padded to a word), then end of line."""
    out = bytearray()
    literal = bytearray()

    def flush() -> None:
        for start in range(0, len(literal), 255):
            chunk = literal[start:start + 255]
            if len(chunk) >= 3:  # a literal stretch needs three indices at least
                out.extend((0, len(chunk)))
                out.extend(chunk)
                if len(chunk) % 2:
                    out.append(0)
            else:
                for index in chunk:
                    out.extend((1, index))
        literal.clear()

    i = 0
    while i < len(row):
        j = i
        while j < len(row) and row[j] == row[i] and j - i < 255:
            j += 1
        if j - i >= 3 or (j - i == 2 and not literal):
            flush()
            out.extend((j - i, row[i]))
        else:
            literal.extend(row[i:j])
        i = j
    flush()
    return bytes(out + bytes((0, 0)))


def write_skin(path: Path) -> None:
    # 8 bits a pixel with a palette of the 256 commonest colours, run-length coded: the brushed
    # texture repeats every pixel three times along a row, so the skin takes a fifth of the room
    # of plain 8-bit pixels in the .exe.
    title = text_pixels("ZORVAK MP3", 196, 7)
    image = [[skin_pixel(x, y, title) for x in range(W)] for y in range(H)]
    counts: dict[tuple[int, int, int], int] = {}
    for row in image:
        for c in row:
            counts[c] = counts.get(c, 0) + 1
    palette = sorted(counts, key=lambda c: -counts[c])[:256]
    index = {c: i for i, c in enumerate(palette)}

    def nearest(c):
        if c not in index:
            index[c] = min(range(len(palette)), key=lambda i: sum((a - b) ** 2 for a, b in zip(c, palette[i])))
        return index[c]

    pixels = bytearray()
    for row in reversed(image):  # bottom-up rows
        pixels += rle8_row(bytes(nearest(c) for c in row))
    pixels += bytes((0, 1))  # end of bitmap
    table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette) + bytes(4 * (256 - len(palette)))
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    BI_RLE8 = 1
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 8, BI_RLE8, len(pixels), 2835, 2835, 256, 0)
    path.write_bytes(header + info + table + pixels)


# -- icons ----------------------------------------------------------------------------------
# A glyph is inside(u, v) over the unit square; pixels are 4 x 4 supersampled.
def poly(points):
    def inside(u, v):
        n, hit = len(points), False
        for i in range(n):
            (x1, y1), (x2, y2) = points[i], points[(i + 1) % n]
            if (y1 > v) != (y2 > v) and u < (x2 - x1) * (v - y1) / (y2 - y1) + x1:
                hit = not hit
        return hit
    return inside


def rect(l, t, r, b):
    return lambda u, v: l <= u <= r and t <= v <= b


def circle(cx, cy, rad):
    return lambda u, v: (u - cx) ** 2 + (v - cy) ** 2 <= rad * rad


def union(*parts):
    return lambda u, v: any(p(u, v) for p in parts)


def minus(a, b):
    return lambda u, v: a(u, v) and not b(u, v)


GLYPHS = {
    "play": poly([(0.30, 0.18), (0.30, 0.82), (0.82, 0.50)]),
    "pause": union(rect(0.24, 0.20, 0.42, 0.80), rect(0.58, 0.20, 0.76, 0.80)),
    "stop": rect(0.22, 0.22, 0.78, 0.78),
    "back": union(rect(0.14, 0.22, 0.24, 0.78), poly([(0.24, 0.50), (0.52, 0.22), (0.52, 0.78)]),
                  poly([(0.52, 0.50), (0.80, 0.22), (0.80, 0.78)])),
    "forward": union(poly([(0.20, 0.22), (0.20, 0.78), (0.48, 0.50)]),
                     poly([(0.48, 0.22), (0.48, 0.78), (0.76, 0.50)]), rect(0.76, 0.22, 0.86, 0.78)),
    "open": union(poly([(0.50, 0.16), (0.16, 0.56), (0.84, 0.56)]), rect(0.16, 0.66, 0.84, 0.80)),
    "new": union(minus(poly([(0.20, 0.08), (0.62, 0.08), (0.82, 0.28), (0.82, 0.92), (0.20, 0.92)]),
                       poly([(0.32, 0.20), (0.56, 0.20), (0.70, 0.34), (0.70, 0.80), (0.32, 0.80)])),
                 rect(0.36, 0.46, 0.66, 0.58), rect(0.45, 0.36, 0.57, 0.68)),
    "save": minus(union(poly([(0.16, 0.16), (0.72, 0.16), (0.84, 0.28), (0.84, 0.84), (0.16, 0.84)])),
                  union(rect(0.32, 0.24, 0.62, 0.40), rect(0.28, 0.54, 0.72, 0.74))),
    # a die showing four, big pips so it still reads at 16 pixels
    "random": minus(union(rect(0.14, 0.22, 0.86, 0.78), rect(0.22, 0.14, 0.78, 0.86),
                          circle(0.22, 0.22, 0.08), circle(0.78, 0.22, 0.08),
                          circle(0.22, 0.78, 0.08), circle(0.78, 0.78, 0.08)),
                    union(circle(0.34, 0.34, 0.09), circle(0.66, 0.34, 0.09), circle(0.34, 0.66, 0.09),
                          circle(0.66, 0.66, 0.09))),
}


def coverage(inside, x, y, size, dx=0.0, dy=0.0):
    hits = 0
    for sy in range(4):
        for sx in range(4):
            u = (x + (sx + 0.5) / 4) / size - dx
            v = (y + (sy + 0.5) / 4) / size - dy
            hits += inside(u, v)
    return hits / 16


def glyph_icon(inside):
    def draw(x, y, size):
        c = coverage(inside, x, y, size)
        if c > 0:
            colour = blend((250, 252, 255, 255), (120, 210, 235, 255), (y + 0.5) / size)
            return colour[:3] + (round(255 * c),)
        shadow = coverage(inside, x, y, size, 1.5 / 32, 1.5 / 32)
        return (0, 0, 0, round(150 * shadow)) if shadow > 0 else CLEAR
    return draw


def program_icon(x, y, size):
    u, v = (x + 0.5) / size - 0.5, (y + 0.5) / size - 0.5
    d = math.hypot(u, v)
    if d > 0.47:
        return CLEAR
    if d > 0.44:
        return (12, 14, 22, 255)
    if d < 0.07:
        return (245, 250, 255, 255)
    if d < 0.17:
        return blend(ACCENT + (255,), (10, 90, 120, 255), (d - 0.07) / 0.1)
    groove = 0.5 + 0.5 * math.cos(d * 90)
    shine = max(0.0, math.cos(math.atan2(v, u) * 2 - 0.8)) * 0.35
    return blend((24, 28, 40, 255), (70, 80, 104, 255), 0.25 * groove + shine)


def main() -> None:
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    write_skin(out / "skin.bmp")
    for name, inside in GLYPHS.items():
        write_ico(str(out / f"{name}.ico"), glyph_icon(inside), sizes=(32, 16), png=True)
    write_ico(str(out / "orvel3.ico"), program_icon, sizes=(48, 32, 16), png=True)


main()
