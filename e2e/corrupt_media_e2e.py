"""orvel3.exe under Wine over broken media: a generated corpus of WAV, MP3, MIDI, MPEG audio
through the engine, and tracker modules, each truncated, bit-flipped, empty, header-only or with
huge declared sizes. The player starts the playlist of them and is stepped forward through it:
it never crashes, always answers, and reaches the valid file at the end and plays it.
The corpus comes from a seeded generator; ORVEL_CORRUPT_SEED replays a given one."""
import os
import random
import struct
import sys
import time
from pathlib import Path

from wine_harness import Check, Wine

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "player" / "win32" / "tests"))
sys.path.insert(0, str(ROOT / "player" / "res"))
from make_demo import write_midi, write_module, write_mp3, write_wav  # noqa: E402
from player_harness import Player, start_player, wait_until  # noqa: E402

check = Check()
LOUD = 0.02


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


seed = int(os.environ.get("ORVEL_CORRUPT_SEED", str(random.SystemRandom().randrange(1 << 31))))
print(f"corrupt media seed {seed} (ORVEL_CORRUPT_SEED={seed} replays this corpus)", flush=True)

with Wine("corrupt-media") as wine:
    files = corpus(wine.out / "media", seed)
    m3u = wine.out / "media" / "corrupt.m3u"
    m3u.write_bytes(b"".join(wine.winpath(f).encode() + b"\r\n" for f in files))

    p = Player(wine, check, start_player(wine, check, wine.winpath(m3u)))
    selected, rows = p.rows()
    check.equal(rows, [f.name for f in files], "every file of the corpus is a row")

    # Forward (B) through the list; every step must be answered. A file that cannot play is
    # skipped by the player itself, so the selection may jump ahead; it may never go back.
    end = len(files) - 1
    seen = [selected]
    deadline = time.monotonic() + 60
    while selected != end and time.monotonic() < deadline and p.alive():
        p.keys("B")
        time.sleep(0.6)
        selected = p.rows()[0]
        seen.append(selected)
    print("rows selected in turn:", seen, flush=True)
    check.that(p.alive(), "the player is alive after every broken file")
    check.equal(selected, end, "Forward reaches the valid file after the broken ones")
    check.that(all(b >= a for a, b in zip(seen, seen[1:])), f"the selection only moves on: {seen}")
    mark = wine.sink_size()
    check.that(wait_until(lambda: wine.sink_rms(mark) > LOUD, 8), "the valid file at the end plays")
    check.that(wait_until(lambda: p.seek_value() > 0, 5), "the seek bar follows it")
check.done()
