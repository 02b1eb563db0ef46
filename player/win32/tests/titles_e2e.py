"""orvel3.exe under Wine showing titles: a list of files this test tags (an MP3 made with lame's
ID3 options, an Ogg Vorbis with oggenc's comments, a FLAC with its own, a WAV without tags under
the list's own title, and a file that is not there) shows its rows by name at once, then
"Artist - Title", the title alone, the list's title or the file name as each entry's tags are
read on the player's own thread; the list's menu switches to file names and back; Ctrl+F finds
rows by what they show; Save writes
each row's length and shown title; and a list of 2,000 entries handed over fills in."""
import subprocess
import sys
import time
from pathlib import Path

from wine_harness import Check, Wine

from player_harness import CAPTION, Player, parse_children, start_player, wait_until

check = Check()
SAVE, STOP = 108, 102
FIND = 120  # the find box's control id
GREEK = "Καλημέρα"
DEJA = "Déjà vu (radio edit)"


def make(music: Path) -> list[tuple[str, str]]:
    """(file name, the row its tags give) of each kind."""
    tone = music / "tone.wav"
    subprocess.run(["sox", "-q", "-n", "-r", "44100", "-b", "16", "-c", "2", str(tone), "synth", "3", "sine", "440"],
                   check=True)
    subprocess.run(["lame", "--quiet", "--id3v2-only", "--id3v2-utf16", "--tt", DEJA, "--ta", GREEK, str(tone),
                    str(music / "deja.mp3")], check=True)
    subprocess.run(["oggenc", "--quiet", "-t", GREEK, "-o", str(music / "greek.ogg"), str(tone)], check=True)
    subprocess.run(["flac", "--silent", "-T", "TITLE=Ночь", "-T", "ARTIST=Ансамбль", "-o", str(music / "night.flac"),
                    str(tone)], check=True)
    (music / "plain.wav").write_bytes(tone.read_bytes())
    return [("deja.mp3", f"{GREEK} - {DEJA}"), ("greek.ogg", GREEK), ("night.flac", "Ансамбль - Ночь"),
            ("plain.wav", "From the list"), ("missing.ogg", "missing.ogg")]


with Wine("player-titles") as wine:
    music = wine.out / "music"
    music.mkdir()
    kinds = make(music)
    listing = music / "tagged.m3u8"
    lines = ["#EXTM3U"]
    for name, _ in kinds:
        if name == "plain.wav":
            lines.append("#EXTINF:3,From the list")
        lines.append(name)
    listing.write_bytes(("\r\n".join(lines) + "\r\n").encode("utf-8"))
    names = [n for n, _ in kinds]
    titles = [t for _, t in kinds]

    p = Player(wine, check, start_player(wine, check, wine.winpath(listing)))
    check.that(wait_until(lambda: p.rows()[1] == titles, 20), f"each row shows its tags' title ({p.rows()[1]})")
    check.that(p.alive(), "and the player runs")

    # The list's menu: Up from nothing is its last item (Open containing folder), once more Show file names.
    r = p.driver("contextmenu", "--control", "ListBox", "40", "5", "38", "38", "13")
    check.equal(r.stdout.strip(), "menu", "the list's menu opens")
    check.that(wait_until(lambda: p.rows()[1] == names, 5), f"Show file names: the rows show names ({p.rows()[1]})")
    p.driver("contextmenu", "--control", "ListBox", "40", "5", "38", "38", "13")
    check.that(wait_until(lambda: p.rows()[1] == titles, 5), f"Show titles: and back ({p.rows()[1]})")

    # Finding: Ctrl+F opens a box over the list; what is typed selects the first row that shows it,
    # in any case and script; F3 the next; Enter plays; Esc closes.
    def find_box() -> bool:
        return FIND in parse_children(p.driver("children").stdout)

    p.press(STOP)  # the list's 3-second files would move the selection on by themselves
    p.driver("chord", "--control", "ListBox", "ctrl", "F")
    check.that(wait_until(find_box, 5), "Ctrl+F opens the find box")
    p.driver("settext", "--control", "Edit", "НОЧЬ")
    check.that(p.row_becomes(2, 5), "typing selects the row whose title holds it, whatever its case")
    p.driver("settext", "--control", "Edit", "καλημέρα")
    check.that(p.row_becomes(0, 5), "the first row that shows it")
    p.driver("key", "--control", "Edit", "114")  # F3
    check.that(p.row_becomes(1, 5), "F3 finds the next")
    p.driver("key", "--control", "Edit", "B")  # a letter typed is the box's, not Forward
    check.that(p.row_becomes(1, 2), "a letter typed into the box moves nothing")
    mark = wine.sink_size()
    p.driver("key", "--control", "Edit", "13")
    check.that(wait_until(lambda: not find_box(), 5), "Enter closes the box")
    check.equal(p.rows()[0], 1, "and plays the row found")
    check.that(p.sound_after(mark, 1.0) > 0.02, "which sounds")
    p.press(STOP)
    p.driver("chord", "--control", "ListBox", "ctrl", "F")
    check.that(wait_until(find_box, 5), "Ctrl+F opens it again")
    p.driver("key", "--control", "Edit", "27")
    check.that(wait_until(lambda: not find_box(), 5), "Esc closes it")

    # Save through the system's dialog: each row's length in seconds (-1 unknown) and its title.
    saved = wine.out / "saved.m3u8"
    p.press(SAVE)
    r = wine.driver("wait", "--caption", "Select Filename", "--timeout", "20000")
    check.equal(r.returncode, 0, "the save dialog appears")
    wine.driver("settext", "--caption", "Select Filename", "--control", "Edit", wine.winpath(saved))
    wine.driver("post", "--caption", "Select Filename", "--id", "1")
    check.that(wait_until(saved.exists, 10), "Save writes the list")
    text = saved.read_bytes().decode("utf-8-sig") if saved.exists() else ""
    for name, title in kinds:
        length = "-1" if name == "missing.ogg" else "3"
        check.that(f"#EXTINF:{length},{title}\r\n" in text,
                   f"{name} is saved as #EXTINF:{length},{title}")

    # A long list: its rows show at once and its titles fill in while the window answers.
    many = music / "many.m3u8"
    count = 2000
    many.write_bytes(("\r\n".join(kinds[i % 3][0] for i in range(count)) + "\r\n").encode("utf-8"))
    r = wine.run(wine.exe("orvel3.exe"), wine.winpath(many), timeout=60)
    check.equal(r.returncode, 0, "a second start hands the long list over")
    check.that(wait_until(lambda: len(p.rows()[1]) == count, 20), "its rows show")
    done = False
    deadline = time.monotonic() + 120
    while time.monotonic() < deadline and not done:
        done = p.rows()[1] == [kinds[i % 3][1] for i in range(count)]
    check.that(done, "every row of the long list comes to show its title")
    check.that(p.alive(), "the player runs on")
    wine.driver("close", "--caption", CAPTION)
    check.equal(p.wait_exit(20), 0, "closed")
check.done()
