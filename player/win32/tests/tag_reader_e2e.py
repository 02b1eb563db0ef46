"""The player's tag-reading thread under Wine, over the real engine library: a list of 600
entries (tagged MP3, Ogg and module files this test makes, and a file that is not there) is
answered entry by entry in the order asked, each with its own title, through messages posted
to a window that never waits on the thread; a list replaced mid-way drops what was queued; and
the reader ends promptly with thousands of files still queued."""
from __future__ import annotations

import struct
import subprocess
import sys
from pathlib import Path

from wine_harness import Check, Wine

sys.path.insert(0, str(Path(__file__).resolve().parents[3] / "engine" / "tests"))
import modgen  # noqa: E402

GREEK = "Καλημέρα"
DEJA = "Déjà vu (radio edit)"
ENTRIES = 600


def syncsafe(n: int) -> bytes:
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def make(out: Path) -> list[tuple[Path, str, str]]:
    """(file, title, artist) of each kind, and a name with no file behind it."""
    tone = out / "tone.wav"
    subprocess.run(["sox", "-q", "-n", "-r", "44100", "-b", "16", "-c", "2", str(tone), "synth", "1", "sine", "440"],
                   check=True)
    bare = out / "bare.mp3"
    subprocess.run(["lame", "--quiet", str(tone), str(bare)], check=True)
    frames = b""
    for frame_id, text in (("TIT2", DEJA), ("TPE1", GREEK)):
        body = b"\x01\xff\xfe" + text.encode("utf-16-le") + b"\0\0"
        frames += frame_id.encode() + struct.pack(">I", len(body)) + b"\0\0" + body
    tag = b"ID3\x03\x00\x00" + syncsafe(len(frames)) + frames
    (out / "Déjà.mp3").write_bytes(tag + bare.read_bytes())
    subprocess.run(["oggenc", "--quiet", "-t", GREEK, "-o", str(out / "greek.ogg"), str(tone)], check=True)
    (out / "song.mod").write_bytes(modgen.module(title="Probe module"))
    return [(out / "Déjà.mp3", DEJA, GREEK), (out / "greek.ogg", GREEK, ""), (out / "song.mod", "Probe module", ""),
            (out / "missing.mp3", "", "")]


def text(h: str) -> str:
    return "" if h == "-" else bytes.fromhex(h).decode("utf-8")


def main() -> None:
    check = Check()
    with Wine("tag-reader", display=False) as wine:
        kinds = make(wine.out)
        rows = [kinds[i % len(kinds)] for i in range(ENTRIES)]
        listing = wine.out / "list.txt"
        listing.write_bytes("".join(wine.winpath(p) + "\r\n" for p, _, _ in rows).encode())
        probe = wine.exe("tag_reader_probe.exe")

        r = wine.run(probe, "read", wine.winpath(listing), timeout=300)
        lines = r.stdout.splitlines()
        check.equal((r.returncode, lines[0], lines[-1]), (0, "available 1", "done"), "read: the probe ran")
        answers = [line.split() for line in lines if line.startswith("= ")]
        order = [int(a[1]) for a in answers]
        check.that(order == list(range(1, ENTRIES + 1)), f"every entry answered, in the order asked ({len(order)} answers)")
        wrong = [(a[1], text(a[4]), text(a[5])) for a in answers
                 if (text(a[4]), text(a[5])) != rows[int(a[1]) - 1][1:] or a[2] != ("0" if rows[int(a[1]) - 1][1] == "" else "1")]
        check.equal(wrong[:5], [], "each with its own title and artist; the missing file not read")
        messages = int(next(line.split()[1] for line in lines if line.startswith("messages")))
        check.that(1 <= messages <= ENTRIES, f"answers came through {messages} posted messages")

        r = wine.run(probe, "clear", wine.winpath(listing), timeout=120)
        ids = [int(line.split()[1]) for line in r.stdout.splitlines() if line.startswith("= ")]
        check.that(r.returncode == 0 and ENTRIES in ids and set(ids) <= {1, 2, ENTRIES},
                   f"clear: the queue dropped, the new request answered ({ids})")

        r = wine.run(probe, "quit", wine.winpath(listing), timeout=120)
        check.that(r.returncode == 0 and r.stdout.splitlines()[-1:] == ["done"],
                   f"quit: the reader ends with {ENTRIES * 200} files still queued ({r.stdout.strip()!r})")
    check.done()


if __name__ == "__main__":
    main()
