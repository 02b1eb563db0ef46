"""dralvex.dll's ZVAudiereReadTagsW under Wine, bound by name: one table of files this test
makes (lame, oggenc, opusenc, flac and sox write the tags of their formats; ID3v2 tags in
UTF-16 and UTF-8, and a WAVE file's INFO list and id3 chunk, are written here byte by byte;
a module names itself), each with Unicode text, answering title, artist, album and length.
Then what must be a clear bounded answer: no file, a folder, damaged tags, a null path, a
struct too small; several threads reading at once; and no Init or handle is needed, beside a
file playing or after Kill."""
from __future__ import annotations

import struct
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import modgen  # noqa: E402
import mpegaudio  # noqa: E402
from engine_session import EngineSession  # noqa: E402
from wine_harness import Check, Wine  # noqa: E402

TITLE, ARTIST, ALBUM, LENGTH = 1, 2, 4, 8
SECONDS = 3
DEJA = "Déjà vu (radio edit)"
GREEK = "Καλημέρα κόσμε"
CYRILLIC = "Песня о ветре"
CLEF = "𝄞 clef"  # outside the BMP: a surrogate pair in the struct


def syncsafe(n: int) -> bytes:
    return bytes([(n >> 21) & 0x7F, (n >> 14) & 0x7F, (n >> 7) & 0x7F, n & 0x7F])


def id3v2(version: int, frames: list[tuple[str, bytes]]) -> bytes:
    """An ID3v2.3 or 2.4 tag of text frames, each body its encoding byte and text."""
    body = b""
    for frame_id, text in frames:
        size = struct.pack(">I", len(text)) if version == 3 else syncsafe(len(text))
        body += frame_id.encode() + size + b"\0\0" + text
    body += b"\0" * 64
    return b"ID3" + bytes([version, 0, 0]) + syncsafe(len(body)) + body


def utf16_bom(text: str) -> bytes:
    return b"\x01" + b"\xff\xfe" + text.encode("utf-16-le") + b"\0\0"


def utf8(text: str) -> bytes:
    return b"\x03" + text.encode() + b"\0"


def chunk(chunk_id: bytes, body: bytes) -> bytes:
    return chunk_id + struct.pack("<I", len(body)) + body + (b"\0" if len(body) % 2 else b"")


def wave_with_tags(plain: Path, out: Path) -> None:
    """`plain` (a sox WAVE) with an INFO list and an id3 chunk after its data."""
    data = plain.read_bytes()
    info = chunk(b"LIST", b"INFO" + chunk(b"INAM", "Caf\xe9 title".encode("latin-1") + b"\0") +
                 chunk(b"IART", b"Info artist\0") + chunk(b"IPRD", b"Info album\0"))
    tag = chunk(b"id3 ", id3v2(3, [("TIT2", utf16_bom(CYRILLIC))]))
    body = data[12:] + info + tag
    out.write_bytes(b"RIFF" + struct.pack("<I", len(body) + 4) + b"WAVE" + body)


def make(out: Path) -> tuple[list[tuple[str, Path, tuple[str, str, str], int]], list[tuple[str, Path]]]:
    """(what, file, (title, artist, album), length in ms or -1) rows, and damaged files."""
    tone = out / "tone.wav"
    subprocess.run(["sox", "-q", "-n", "-r", "44100", "-b", "16", "-c", "2", str(tone), "synth", str(SECONDS),
                    "sine", "440"], check=True)
    ms = SECONDS * 1000
    rows = []

    def lame(name: str, *tags: str) -> Path:
        path = out / name
        subprocess.run(["lame", "--quiet", *tags, str(tone), str(path)], check=True)
        return path

    rows.append(("MP3, ID3v2 by the encoder", lame("v2.mp3", "--id3v2-only", "--tt", "Plain title", "--ta", "Plain artist",
                                                   "--tl", "Plain album"), ("Plain title", "Plain artist", "Plain album"), ms))
    rows.append(("MP3, ID3v1 only", lame("v1.mp3", "--id3v1-only", "--tt", "Old title", "--ta", "Old artist"),
                 ("Old title", "Old artist", ""), ms))
    bare = lame("bare.mp3")
    untagged = bare.read_bytes()
    (out / "utf16.mp3").write_bytes(id3v2(3, [("TIT2", utf16_bom(DEJA)), ("TPE1", utf16_bom(GREEK)),
                                              ("TALB", utf16_bom(CLEF))]) + untagged)
    rows.append(("MP3, ID3v2.3 in UTF-16", out / "utf16.mp3", (DEJA, GREEK, CLEF), ms))
    (out / "utf8.mp2").write_bytes(id3v2(4, [("TIT2", utf8(CYRILLIC)), ("TPE1", utf8(DEJA))]) + mpegaudio.stream(2, SECONDS))
    rows.append(("MP2, ID3v2.4 in UTF-8", out / "utf8.mp2", (CYRILLIC, DEJA, ""), ms))

    subprocess.run(["oggenc", "--quiet", "-t", GREEK, "-a", CYRILLIC, "-l", DEJA, "-o", str(out / "tags.ogg"), str(tone)],
                   check=True)
    rows.append(("Ogg Vorbis", out / "tags.ogg", (GREEK, CYRILLIC, DEJA), ms))
    subprocess.run(["opusenc", "--quiet", "--title", CLEF, "--artist", GREEK, "--album", "Op album", str(tone),
                    str(out / "tags.opus")], check=True)
    rows.append(("Ogg Opus", out / "tags.opus", (CLEF, GREEK, "Op album"), ms))
    subprocess.run(["flac", "--silent", "-T", f"TITLE={DEJA}", "-T", f"ARTIST={CLEF}", "-T", f"ALBUM={CYRILLIC}",
                    "-o", str(out / "tags.flac"), str(tone)], check=True)
    rows.append(("FLAC", out / "tags.flac", (DEJA, CLEF, CYRILLIC), ms))
    (out / "named.mod").write_bytes(modgen.module(title="Module song name"))
    rows.append(("module", out / "named.mod", ("Module song name", "", ""), modgen.length_ms()))
    wave_with_tags(tone, out / "tags.wav")
    rows.append(("WAVE, id3 chunk over INFO", out / "tags.wav", (CYRILLIC, "Info artist", "Info album"), ms))
    plain_info = out / "info.wav"
    data = tone.read_bytes()
    body = data[12:] + chunk(b"LIST", b"INFO" + chunk(b"INAM", "Caf\xe9".encode("latin-1") + b"\0"))
    plain_info.write_bytes(b"RIFF" + struct.pack("<I", len(body) + 4) + b"WAVE" + body)
    rows.append(("WAVE, INFO only (Latin-1)", plain_info, ("Café", "", ""), ms))
    long_title = "Ж" * 300
    (out / "long.mp3").write_bytes(id3v2(4, [("TIT2", utf8(long_title))]) + untagged)
    rows.append(("a title longer than the struct is cut", out / "long.mp3", (long_title[:255], "", ""), ms))
    rows.append(("an untagged WAVE: only its length", tone, ("", "", ""), ms))

    damaged = []
    (out / "huge_tag.mp3").write_bytes(b"ID3\x04\x00\x00\x7f\x7f\x7f\x7f" + b"TIT2\x00\x00\x00\x04\x00\x00\x03Hi\0" +
                                       untagged[:2000])
    (out / "frame_past_end.mp3").write_bytes(b"ID3\x03\x00\x00" + syncsafe(40) + b"TIT2\x7f\xff\xff\xff\x00\x00\x00T" +
                                             b"\0" * 26 + untagged)
    (out / "noise.ogg").write_bytes(b"OggS" + bytes(range(256)) * 40)
    (out / "cut.flac").write_bytes((out / "tags.flac").read_bytes()[:60])
    (out / "empty.mp3").write_bytes(b"")
    damaged += [("an ID3 tag declaring 256 MiB", out / "huge_tag.mp3"), ("an ID3 frame running past its tag",
                out / "frame_past_end.mp3"), ("Ogg noise", out / "noise.ogg"), ("a FLAC cut inside its comment",
                out / "cut.flac"), ("an empty file", out / "empty.mp3")]
    return rows, damaged


def answer(s: EngineSession, path: str) -> tuple[int, int, int, tuple[str, str, str]]:
    line = s.raw(f"tags {path}")
    parts = line.split()
    if parts[0] != "=" or len(parts) != 7:
        raise RuntimeError(f"tags {path!r} answered {line!r}")
    texts = tuple("" if h == "-" else bytes.fromhex(h).decode("utf-8", "replace") for h in parts[4:7])
    return int(parts[1]), int(parts[2]), int(parts[3]), texts


def main() -> None:
    check = Check()
    with Wine("engine-tags", display=False) as wine:
        rows, damaged = make(wine.out)
        s = EngineSession(wine)
        try:
            for what, path, want, length in rows:
                r, known, got_ms, texts = answer(s, wine.winpath(path))
                want_known = sum(bit for bit, t in zip((TITLE, ARTIST, ALBUM), want) if t) | LENGTH
                check.equal((r, texts, known), (1, want, want_known), f"{what}: read")
                check.that(abs(got_ms - length) <= 100, f"{what}: length {got_ms} ms of {length}")
            for what, path in damaged:
                r, known, got_ms, texts = answer(s, wine.winpath(path))
                check.that(r == 1 and texts[0] in ("", "Hi"), f"{what}: a bounded answer ({r}, {known}, {texts})")
                check.that(s.alive(), f"{what}: the driver lives on")
            r, known, got_ms, texts = answer(s, wine.winpath(wine.out / "missing.mp3"))
            check.equal((r, known, got_ms, texts), (0, 0, -1, ("", "", "")), "a missing file: 0 and a cleared struct")
            r, known, got_ms, texts = answer(s, wine.winpath(wine.out))
            check.equal((r, known), (0, 0), "a folder: 0")
            check.equal(s.raw("tagsnull").split()[:4], ["=", "0", "0", "-1"], "a null path: 0 and a cleared struct")
            check.equal(s.values(f"tagssmall {wine.winpath(rows[0][1])}"), [0, 1],
                        "a struct smaller than the library's: 0 and nothing written")
            check.equal(s.call("tagsnullout"), 0, "a null struct: 0")
            for what, path, _, _ in rows[:1] + rows[3:5] + rows[7:8]:
                check.equal(s.call(f"tagsthreads 25 {wine.winpath(path)}"), 0,
                            f"{what}: four threads reading at once all get the same answer")
            # No Init, no handle, and the player's other calls go on beside it.
            s.call("init")
            h = s.call("create")
            check.equal(s.call(f"play {h} {wine.winpath(wine.out / 'tags.ogg')}"), 1, "a file plays while tags are read")
            check.equal(answer(s, wine.winpath(rows[4][1]))[3], rows[4][2], "and the tags of the playing file read")
            check.equal(s.call(f"playing {h}"), -1, "and it still sounds")
            check.equal(s.call("kill"), 1, "Kill")
            check.equal(answer(s, wine.winpath(rows[0][1]))[0], 1, "tags are read after Kill too")
        finally:
            check.equal(s.close(), 0, "driver exits cleanly")
    check.done()


if __name__ == "__main__":
    main()
