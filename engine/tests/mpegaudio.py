"""Writes small MPEG-1 audio streams (Layer I and Layer II) for the engine's tests, made
directly in the subband domain: two low subbands of each channel carry a repeating pattern,
which the decoder's synthesis turns into a steady tone. 48 kHz stereo at 192 kbit/s, so
every frame has the same size and no padding."""
from __future__ import annotations

import sys
from pathlib import Path

RATE = 48000
PATTERN = [6, 5, 3, 1, 0, 1, 3, 5]  # 3-bit codes around the middle (3): a low tone
SCALE = 6  # scalefactor index: 2 ** (1 - 6/3) = 0.25 of full scale


class Bits:
    def __init__(self) -> None:
        self.value, self.count = 0, 0

    def put(self, value: int, width: int) -> None:
        self.value = (self.value << width) | (value & ((1 << width) - 1))
        self.count += width

    def bytes(self, size: int) -> bytes:
        if self.count > size * 8:
            raise ValueError("frame overflow")
        return (self.value << (size * 8 - self.count)).to_bytes(size, "big")


def _header(b: Bits, layer: int, bitrate_index: int) -> None:
    b.put(0xFFF, 12)
    b.put(1, 1)  # MPEG-1
    b.put(4 - layer, 2)
    b.put(1, 1)  # no CRC
    b.put(bitrate_index, 4)
    b.put(1, 2)  # 48 kHz
    b.put(0, 2)  # no padding, private bit clear
    b.put(0, 2)  # stereo
    b.put(0, 6)  # mode extension, copyright, original, emphasis


def layer1_frame(n: int) -> bytes:
    b = Bits()
    _header(b, 1, 6)  # 192 kbit/s
    used = (0, 1)
    for sb in range(32):
        for _ in range(2):
            b.put(2 if sb in used else 0, 4)  # 3 bits a sample
    for sb in used:
        for _ in range(2):
            b.put(SCALE, 6)
    for s in range(12):
        for sb in used:
            for _ in range(2):
                b.put(PATTERN[(n * 12 + s + sb) % len(PATTERN)], 3)
    return b.bytes(192)


# Layer II at 48 kHz stereo, 192 kbit/s uses the 27-subband allocation table: bits of the
# allocation field per subband, and allocation 2 of the first subbands is 3-bit ungrouped.
NBAL = [4] * 11 + [3] * 12 + [2] * 4


def layer2_frame(n: int) -> bytes:
    b = Bits()
    _header(b, 2, 10)  # 192 kbit/s
    used = (0, 1)
    for sb, width in enumerate(NBAL):
        for _ in range(2):
            b.put(2 if sb in used else 0, width)
    for sb in used:
        for _ in range(2):
            b.put(2, 2)  # one scalefactor for all three parts
    for sb in used:
        for _ in range(2):
            b.put(SCALE, 6)
    for granule in range(12):
        for sb in used:
            for _ in range(2):
                for k in range(3):
                    b.put(PATTERN[(n * 36 + granule * 3 + k + sb) % len(PATTERN)], 3)
    return b.bytes(576)


def stream(layer: int, seconds: float) -> bytes:
    per_frame = 384 if layer == 1 else 1152
    frames = int(seconds * RATE / per_frame)
    make = layer1_frame if layer == 1 else layer2_frame
    return b"".join(make(n) for n in range(frames))


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit("usage: mpegaudio.py OUT LAYER SECONDS")
    Path(sys.argv[1]).write_bytes(stream(int(sys.argv[2]), float(sys.argv[3])))
