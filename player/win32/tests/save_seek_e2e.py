"""orvel3.exe under Wine, started from another folder with a relative MP3 in a Cyrillic folder:
the MP3 becomes a row and plays; a seek to 75 lands in its loud second half; Save through the
system's save dialog writes a .m3u8 as UTF-8, gives a typed name the m3u extension, asks before
replacing an existing file (No keeps it, Yes replaces it through a temporary file)."""
import math
import os
import shutil
import struct
import subprocess
import time
import wave
from pathlib import Path

from wine_harness import Check, Wine

from player_harness import IDC, Player, start_player, wait_until

check = Check()
SAVE, TIME = IDC["IDC_COMMAND8"], IDC["IDC_PLAYTIME"]
DIALOG = "Select Filename"
BOM = b"\xef\xbb\xbf"
RATE = 44100


def write_halves(path: Path, seconds: int) -> None:
    """An MP3 whose first half is quiet and whose second half is loud."""
    source = path.with_suffix(".wav")
    frames = bytearray()
    for i in range(RATE * seconds):
        amplitude = 0.03 if i < RATE * seconds // 2 else 0.45
        v = int(32767 * amplitude * math.sin(2 * math.pi * 440.0 * i / RATE))
        frames += struct.pack("<hh", v, v)
    with wave.open(str(source), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))
    subprocess.run([shutil.which("lame") or "lame", "--quiet", "-b", "128", str(source), str(path)], check=True)
    source.unlink()


def save_as(p: Player, name: str, confirm: str | None = None) -> str:
    """Save playlist, the name typed into the system's save dialog; `confirm` answers the
    question about replacing a file (then, for "no", the dialog is cancelled). The question's text."""
    p.press(SAVE)
    r = p.wine.driver("wait", "--caption", DIALOG, "--timeout", "20000")
    if not check.equal(r.returncode, 0, "the save dialog appears"):
        return ""
    p.wine.driver("settext", "--caption", DIALOG, "--control", "Edit", name)
    # Posted: a press that opens the question box would not return until it closes.
    p.wine.driver("post", "--caption", DIALOG, "--id", "1")
    question = ""
    if confirm:
        r = p.wine.driver("ownedbox", "--caption", DIALOG, "--timeout", "10000", confirm)
        check.equal(r.returncode, 0, f"the dialog asks before replacing {name}")
        question = r.stdout.strip()
        if confirm == "no":
            time.sleep(0.5)
            p.wine.driver("button", "--caption", DIALOG, "--id", "2")
    check.equal(p.wine.driver("gone", "--caption", DIALOG, "--timeout", "10000").returncode, 0, "the dialog closes")
    return question


with Wine("player-save-seek") as wine:
    music = wine.out / "Музыка"
    music.mkdir()
    halves = music / "halves.mp3"
    write_halves(halves, 100)  # long: the sink takes sound faster than real time
    elsewhere = wine.out / "elsewhere"
    elsewhere.mkdir()

    mark = wine.sink_size()
    p = Player(wine, check, start_player(wine, check, "..\\Музыка\\halves.mp3", cwd=elsewhere))
    check.that(wait_until(lambda: p.rows() == (0, ["halves.mp3"]), 5),
               f"the command line's MP3 is a row, selected as it plays ({p.rows()})")
    quiet = p.sound_after(mark, 1.0)
    check.that(0.005 < quiet < 0.1, f"its quiet first half sounds (rms {quiet:.3f})")

    wine.driver("scroll", "--caption", "Zorvak MP3", "--id", str(IDC["IDC_POS"]), "75")
    time.sleep(1.2)  # what was buffered before the seek has drained
    mark = wine.sink_size()
    loud = p.sound_after(mark, 1.0)
    # The halves differ fifteen-fold in amplitude; a restart from the top would stay quiet.
    check.that(loud > max(0.05, 6 * quiet), f"a seek to 75 lands in the loud second half (rms {loud:.3f})")
    check.that(p.seek_value() >= 75, f"the bar stays past 75 ({p.seek_value()})")

    # The list holds a Cyrillic path; a .m3u8 is UTF-8 without a mark.
    # Its length (100 s, from the file) and the title its row shows, then its path.
    line = b"#EXTM3U\r\n#EXTINF:100,halves.mp3\r\n" + wine.winpath(halves).encode("utf-8") + b"\r\n"
    saved = wine.out / "saved.m3u8"
    save_as(p, wine.winpath(saved))
    check.that(wait_until(saved.exists, 5), "Save writes the .m3u8 the dialog named")
    check.equal(saved.read_bytes() if saved.exists() else b"", line,
                "as UTF-8: its length and title, the absolute path, CRLF")

    # A name typed without an extension gets the default one; the Cyrillic name does not fit the
    # ANSI code page, so the .m3u is UTF-8 behind a byte-order mark.
    typed = wine.out / "mylist.m3u"
    save_as(p, wine.winpath(wine.out / "mylist"))
    check.that(wait_until(typed.exists, 5), "a typed name without extension is saved as .m3u")
    check.equal(typed.read_bytes() if typed.exists() else b"", BOM + line, "UTF-8 with a byte-order mark")
    check.that(not (wine.out / "mylist").exists(), "no file without an extension")

    victim = wine.out / "victim.m3u"
    victim.write_bytes(b"old\r\n")
    before = victim.stat().st_ino
    question = save_as(p, wine.winpath(victim), confirm="no")
    check.that("exists" in question, f"it says the file exists ({question!r})")
    check.equal(victim.read_bytes(), b"old\r\n", "No keeps the existing file")

    save_as(p, wine.winpath(victim), confirm="yes")
    check.that(wait_until(lambda: victim.read_bytes() != b"old\r\n", 5), "Yes replaces it")
    check.equal(victim.read_bytes(), BOM + line, "with the list")
    check.that(victim.stat().st_ino != before, "put in its place as a new file (written beside it, then moved)")
    check.equal(sorted(f.name for f in wine.out.glob("*.tmp")), [], "no temporary file left behind")

    wine.driver("close", "--caption", "Zorvak MP3")
    check.equal(p.wait_exit(20), 0, "closed by the system")
check.done()
