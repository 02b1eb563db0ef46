"""A seeded corpus of broken media for the Wine tests: WAV, MP3, MIDI, MPEG audio through the
engine, and tracker modules, each truncated, bit-flipped, empty, header-only or with huge declared
sizes, made from valid files of our own."""
from __future__ import annotations

import random
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "player" / "res"))
from make_demo import write_midi, write_module, write_mp3, write_wav  # noqa: E402


def flipped(data: bytes, rng: random.Random, keep: int, share: float = 0.01) -> bytes:
    """`share` of the bits after the first `keep` bytes inverted, so the header still names the format."""
    out = bytearray(data)
    for _ in range(max(1, int((len(out) - keep) * 8 * share))):
        i = rng.randrange(keep, len(out))
        out[i] ^= 1 << rng.randrange(8)
    return bytes(out)


def huge_wav(valid: bytes) -> bytes:
    """RIFF and data sizes near 4 GiB over a few hundred bytes of samples, and a format chunk
    that claims no channels, no rate and no block size."""
    fmt = struct.pack("<4sIHHIIHH", b"fmt ", 16, 1, 0, 0, 0, 0, 16)
    return b"RIFF" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + fmt + b"data" + struct.pack("<I", 0xFFFFFFF0) + valid[44:600]


def huge_midi() -> bytes:
    """65535 tracks declared, a header and a track that claim gigabytes, running status with no status."""
    track = b"\x00\x3c\x64" * 20 + b"\x00\xff\x51\x03\x00\x00\x00"  # tempo 0
    return b"MThd" + struct.pack(">IHHH", 0xFFFFFFFF, 1, 0xFFFF, 0) + b"MTrk" + struct.pack(">I", 0x7FFFFFFF) + track


def huge_module(valid: bytes) -> bytes:
    """Every sample 128 KiB long and looping past its end, 128 orders of pattern 127: far more
    than the file holds."""
    out = bytearray(valid[:1084])
    for s in range(31):
        at = 20 + s * 30
        out[at + 22:at + 24] = b"\xff\xff"  # length in words
        out[at + 25] = 64
        out[at + 26:at + 30] = b"\xff\xf0\xff\xff"  # loop start and length
    out[950] = 128
    out[952:1080] = bytes([127]) * 128
    return bytes(out) + valid[1084:1084 + 512]


def huge_mp3() -> bytes:
    """A tag header that declares 256 MiB, then a frame header with reserved fields."""
    return b"ID3\x04\x00\x00\x7f\x7f\x7f\x7f" + b"\xff\xfb\x90\x64" + bytes(200) + b"\xff\xff\xff\xff" * 50


def corpus(folder: Path, seed: int) -> list[Path]:
    """The broken files in a seeded order, then a valid 30-second WAV named end.wav."""
    rng = random.Random(seed)
    valid = folder / "valid"
    valid.mkdir(parents=True)
    write_wav(valid / "v.wav", 2.0)
    write_mp3(valid / "v.mp3", 2.0)
    write_midi(valid / "v.mid", 2.0)
    write_module(valid / "v.mod", orders=2)
    wav, mp3, mid, mod = ((valid / f"v.{e}").read_bytes() for e in ("wav", "mp3", "mid", "mod"))
    cases: list[tuple[str, bytes]] = []
    # (extension, valid bytes, header length, a header-only file, a huge-sizes file)
    kinds = [("wav", wav, 44, wav[:44], huge_wav(wav)),
             ("mp3", mp3, 4, mp3[:4], huge_mp3()),
             ("mid", mid, 22, mid[:22], huge_midi()),
             ("mp2", mp3, 4, mp3[:4], huge_mp3()),  # MPEG audio through the engine, not MCI
             ("mod", mod, 1084, mod[:1084], huge_module(mod))]
    for ext, data, head, header_only, huge in kinds:
        cases += [(f"empty.{ext}", b""),
                  (f"header.{ext}", header_only),
                  (f"truncated.{ext}", data[:rng.randrange(head + 1, len(data) // 2)]),
                  (f"flipped.{ext}", flipped(data, rng, head)),
                  (f"huge.{ext}", huge)]
    # Other module kinds by name, over bytes that are nothing of the kind.
    for ext in ("xm", "s3m", "it"):
        cases.append((f"noise.{ext}", bytes(rng.randrange(256) for _ in range(rng.randrange(16, 4096)))))
    rng.shuffle(cases)
    bad = folder / "bad"
    bad.mkdir()
    paths = []
    for name, data in cases:
        path = bad / name
        path.write_bytes(data)
        paths.append(path)
    last = folder / "end.wav"
    write_wav(last, 30.0)
    return paths + [last]
