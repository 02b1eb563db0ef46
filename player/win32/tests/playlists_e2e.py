"""orvel3.exe under Wine, started from another folder: playlists in UTF-8 (with and without a
byte-order mark), UTF-16 and the ANSI code page, as .m3u and .m3u8, with relative and absolute
entries, names in several scripts and paths past 260 characters, for WAV and MP3 through MCI and
modules and Ogg Vorbis through dralvex.dll: every row shows its name and each entry really sounds
when played."""
import shutil
import subprocess
import sys
import time
from pathlib import Path

from wine_harness import Check, Wine

from player_harness import IDC, Player, start_player, wait_until

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "res"))
from make_demo import write_module, write_mp3, write_wav  # noqa: E402

check = Check()
TIME = IDC["IDC_PLAYTIME"]
LOUD = 0.02


def time_text(p: Player) -> str:
    return p.driver("text", "--id", str(TIME)).stdout.strip()


def plays_each(p: Player, names: list[str], what: str) -> None:
    """Every row shows its name (its title once read); row 0 (clicked, Enter) and each next one (B) sound."""
    check.that(wait_until(lambda: p.rows()[1] == names, 10), f"{what}: the rows show {names} ({p.rows()[1]})")
    for i, name in enumerate(names):
        if i == 0:
            p.driver("click", "--control", "ListBox", "40", "5")
            time.sleep(0.3)
            p.keys("13")
        else:
            p.keys("B")
        # Bounded, not short: the click and keys queue behind the previous file's MCI open, which
        # takes seconds on a loaded machine.
        check.that(wait_until(lambda: p.rows()[0] == i, 20), f"{what}: row {i} is selected")
        time.sleep(1.0)  # the switch from the previous entry settles
        rms = p.sound_after(p.wine.sink_size(), 1.5)
        check.that(rms > LOUD, f"{what}: {name} sounds (rms {rms:.3f})")
        check.that(time_text(p) != "Can't play", f"{what}: {name} can be played")


with Wine("player-playlists") as wine:
    # One sound of each kind, copied under every name.
    source = wine.out / "source"
    source.mkdir()
    write_wav(source / "a.wav", 30)
    write_mp3(source / "a.mp3", 30)
    write_module(source / "a.mod", orders=24)
    subprocess.run(["sox", "-q", "-n", "-r", "44100", "-c", "2", str(source / "a.ogg"), "synth", "30", "sine", "330",
                    "vol", "0.5"], check=True)

    music = wine.out / "Музыка"
    deep = wine.out / ("глубоко" * 16) / ("deep" * 30)
    latin = wine.out / "café"
    lists = wine.out / "списки"
    elsewhere = wine.out / "elsewhere"
    for folder in (music, deep, latin, lists, elsewhere):
        folder.mkdir(parents=True)
    files = {
        music / "песня.mp3": "a.mp3", music / "日本語.wav": "a.wav", music / "모듈.mod": "a.mod",
        music / "ελληνικά.wav": "a.wav", music / "мелодия.ogg": "a.ogg", deep / "длинный.wav": "a.wav",
        deep / "long.mp3": "a.mp3", deep / "long.mod": "a.mod", latin / "café.wav": "a.wav",
    }
    for target, kind in files.items():
        shutil.copy(source / kind, target)
    for name in ("длинный.wav", "long.mp3", "long.mod"):
        check.that(len(wine.winpath(deep / name)) > 260, f"{name}'s path is past 260 characters")

    crlf = "\r\n"
    # UTF-8 without a mark (.m3u): relative and absolute entries, a long path.
    (lists / "utf8.m3u").write_bytes(crlf.join(
        ["..\\Музыка\\песня.mp3", wine.winpath(deep / "длинный.wav"), "..\\Музыка\\日本語.wav", ""]).encode("utf-8"))
    # .m3u8 with information lines: modules, one past 260 characters, and an Ogg Vorbis file.
    (lists / "list.m3u8").write_bytes(crlf.join(
        ["#EXTM3U", "#EXTINF:12,Long", wine.winpath(deep / "long.mod"), "#EXTINF:-1,모듈",
         "..\\Музыка\\모듈.mod", "..\\Музыка\\мелодия.ogg", ""]).encode("utf-8"))
    # UTF-16 with its mark.
    (lists / "utf16.m3u").write_bytes(b"\xff\xfe" + crlf.join(
        ["#EXTM3U", wine.winpath(deep / "long.mp3"), ""]).encode("utf-16-le"))
    # The ANSI code page, Windows-1252 here.
    (lists / "ansi.m3u").write_bytes(crlf.join([wine.winpath(latin / "café.wav"), ""]).encode("cp1252"))
    # UTF-8 behind a mark: "#EXTM3U" is a comment, not an entry.
    (lists / "bom.m3u").write_bytes(b"\xef\xbb\xbf" + crlf.join(
        ["#EXTM3U", "..\\Музыка\\ελληνικά.wav", ""]).encode("utf-8"))

    p = Player(wine, check, start_player(wine, check, "..\\списки\\utf8.m3u", cwd=elsewhere))
    plays_each(p, ["песня.mp3", "длинный.wav", "日本語.wav"], "utf8.m3u from the command line")

    # A row shows its tags' title once read: the modules' song name over the list's own titles.
    for name, rows in (("list.m3u8", ["orvel demo", "orvel demo", "мелодия.ogg"]), ("utf16.m3u", ["long.mp3"]),
                       ("ansi.m3u", ["café.wav"]), ("bom.m3u", ["ελληνικά.wav"])):
        # A second start from the other folder hands its playlist over.
        r = wine.run(wine.exe("orvel3.exe"), "..\\списки\\" + name, cwd=elsewhere, timeout=60)
        check.equal(r.returncode, 0, f"{name}: the second start hands it over")
        plays_each(p, rows, name)

    wine.driver("close", "--caption", "Zorvak MP3")
    check.equal(p.wait_exit(20), 0, "closed by the system")
check.done()
