"""Makes a small demo music folder of our own sounds: a WAV, an MP3 (made from a WAV by the
lame encoder), a MIDI file, a tracker module and an m3u playlist of them.
Usage: make_demo.py FOLDER. Also imported by the player's Wine tests."""
from __future__ import annotations

import math
import shutil
import struct
import subprocess
import sys
import wave
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "engine" / "tests"))
import modgen  # noqa: E402

RATE = 44100


def write_wav(path: Path, seconds: float, notes=(440.0, 554.37, 659.25), amplitude: float = 0.35) -> None:
    """A stereo arpeggio, each note a quarter second, loud enough to tell from silence."""
    frames = bytearray()
    step = int(RATE / 4)
    for i in range(int(RATE * seconds)):
        f = notes[(i // step) % len(notes)]
        v = int(32767 * amplitude * math.sin(2 * math.pi * f * i / RATE))
        frames += struct.pack("<hh", v, v)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


def write_mp3(path: Path, seconds: float) -> None:
    source = path.with_suffix(".source.wav")
    # Softer than the WAV, so a test can tell which of the two reached the sink.
    write_wav(source, seconds, notes=(392.0, 493.88, 587.33), amplitude=0.15)
    subprocess.run([shutil.which("lame") or "lame", "--quiet", "-b", "128", str(source), str(path)], check=True)
    source.unlink()


def _vlq(n: int) -> bytes:
    out = [n & 0x7F]
    n >>= 7
    while n:
        out.append(0x80 | (n & 0x7F))
        n >>= 7
    return bytes(reversed(out))


def write_midi(path: Path, seconds: float = 10.0) -> None:
    """Format 0, 480 ticks a beat at 120 beats a minute: one note each half second."""
    scale = [60, 62, 64, 65, 67, 69, 71, 72]
    track = bytearray(b"\x00\xff\x51\x03\x07\xa1\x20")  # tempo 500000 us a beat
    track += b"\x00\xc0\x00"  # piano
    for i in range(int(seconds * 2)):
        note = scale[i % len(scale)]
        track += b"\x00" + bytes([0x90, note, 100]) + _vlq(480) + bytes([0x80, note, 0])
    track += b"\x00\xff\x2f\x00"
    path.write_bytes(b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(track)) + track)


def write_module(path: Path, orders: int = 8, rows: int = 16) -> None:
    path.write_bytes(modgen.module(orders, rows, title="orvel demo"))


def make_demo(folder: Path, module_orders: int = 8, seconds: float = 10.0) -> list[Path]:
    """The demo files in playlist order, and demo.m3u listing them by bare name."""
    folder.mkdir(parents=True, exist_ok=True)
    files = [folder / "arpeggio.wav", folder / "melody.mp3", folder / "scale.mid", folder / "tracker.mod"]
    write_wav(files[0], seconds)
    write_mp3(files[1], seconds)
    write_midi(files[2])
    write_module(files[3], orders=module_orders)
    (folder / "demo.m3u").write_bytes(b"".join(f.name.encode() + b"\r\n" for f in files))
    return files


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: make_demo.py FOLDER")
    for f in make_demo(Path(sys.argv[1])):
        print(f)
