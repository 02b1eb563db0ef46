"""orvel3.exe under Wine as a listener keeps it: the time display counts and Stop resets it, a WAV
playlist moves on by itself, entries that cannot play are stepped over once, Play and Enter take
the selected row, a second start hands its file over and ends, a dropped file is added and
played, a media key pauses, the notification-area icon's menu exits, and the session's end
runs the unload steps."""
import re
import shutil
import sys
import time
from pathlib import Path

from wine_harness import Check, Wine

from player_harness import CAPTION, IDC, Player, start_player, wait_until

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "res"))
from make_demo import write_mp3, write_wav  # noqa: E402

check = Check()
PLAY, STOP = IDC["IDC_PLAY"], IDC["IDC_COMMAND2"]
TIME = IDC["IDC_PLAYTIME"]
LOUD = 0.02
APPCOMMAND_MEDIA_PLAY_PAUSE = 14
WM_RBUTTONUP = 0x205
WM_QUERYENDSESSION, WM_ENDSESSION = 0x11, 0x16

with Wine("player-listener") as wine:
    music = wine.out / "music"
    music.mkdir()
    long_wav, first, second = music / "long.wav", music / "first.wav", music / "second.wav"
    # The sink takes sound several times faster than real time: what must still play a while
    # later is long.
    write_wav(long_wav, 90)
    # Short enough to end soon even where the sink takes sound at real speed.
    write_wav(first, 15)
    write_wav(second, 30, notes=(330.0, 392.0))
    quiet = music / "quiet.wav"
    write_wav(quiet, 90, amplitude=0.1)
    middle = music / "middle.wav"
    write_wav(middle, 60)
    mp3 = music / "handed.mp3"
    write_mp3(mp3, 20)
    broken = music / "broken.wav"
    broken.write_bytes(b"RIFF\x10\x00\x00\x00WAVEjunkjunkjunk")
    missing = music / "missing.wav"

    def text(p: Player) -> str:
        return p.driver("text", "--id", str(TIME)).stdout.strip()

    # The time display counts while a WAV plays and Stop puts it back to 00:00:00.
    p = Player(wine, check, start_player(wine, check, wine.winpath(long_wav)))
    check.that(wait_until(lambda: re.fullmatch(r"\d\d:\d\d:\d\d", text(p)) and text(p) != "00:00:00", 6),
               f"two seconds into a WAV the time display counts ({text(p)})")
    p.press(STOP)
    check.that(wait_until(lambda: text(p) == "00:00:00", 3), f"Stop resets it ({text(p)})")

    # Play takes the selected row; Enter on the list does too. The list is filled by a drop; the
    # two files differ in loudness, so the sink tells which one plays. The command line's file is
    # a row too: New playlist empties the list first.
    check.equal(p.rows()[1], ["long.wav"], "the command line's file is in the list")
    p.press(IDC["IDC_COMMAND7"])
    check.that(wait_until(lambda: p.rows()[1] == [], 3), "New playlist empties it")
    wine.driver("drop", "--caption", CAPTION, wine.winpath(quiet), wine.winpath(long_wav))
    check.that(wait_until(lambda: p.rows()[1] == ["quiet.wav", "long.wav"], 5),
               f"dropped files are added in order ({p.rows()})")
    check.equal(p.rows()[0], 0, "and the first of them is selected")
    def rms_settles(low: float, high: float, within: float = 8.0) -> float:
        """What sounds once the switch from the previous file has settled: presses are posted, and
        on a loaded machine the new file's open can take seconds, so one-second windows are
        measured until one lies within (low, high) or `within` runs out."""
        end = time.monotonic() + within
        while True:
            rms = p.sound_after(wine.sink_size(), 1.0)
            if low < rms < high or time.monotonic() > end:
                return rms

    rms = rms_settles(LOUD, 0.12)
    check.that(LOUD < rms < 0.12, f"and plays (rms {rms:.3f})")
    p.driver("click", "--control", "ListBox", "40", "20")  # row 1
    time.sleep(0.5)
    p.press(PLAY)
    rms = rms_settles(0.18, 2.0)
    check.that(p.rows()[0] == 1 and rms > 0.18, f"a click on row 1 and Play: row 1 plays (rms {rms:.3f})")
    p.driver("click", "--control", "ListBox", "40", "5")  # row 0
    time.sleep(0.5)
    p.keys("13")
    rms = rms_settles(LOUD, 0.12)
    check.that(LOUD < rms < 0.12, f"a click on row 0 and Enter: row 0 plays (rms {rms:.3f})")

    # A media key's command pauses, and again resumes.
    mark = wine.sink_size()
    check.that(p.sound_after(mark, 1.5) > LOUD, "it sounds")
    p.driver("appcommand", str(APPCOMMAND_MEDIA_PLAY_PAUSE))
    check.that(p.falls_silent(10), "the play/pause media key pauses")
    held = text(p)
    time.sleep(2.2)
    check.equal(text(p), held, "the time display holds while paused")
    mark = wine.sink_size()
    p.driver("appcommand", str(APPCOMMAND_MEDIA_PLAY_PAUSE))
    check.that(p.sound_after(mark, 2.0) > LOUD, "and again resumes")

    # A second start with an MP3 hands it over: one window, whose list now holds it.
    r = wine.run(wine.exe("orvel3.exe"), wine.winpath(mp3), timeout=60)
    check.equal(r.returncode, 0, "the second start ends with code 0")
    check.that(wait_until(lambda: p.rows()[1][-1:] == ["handed.mp3"], 5), f"its MP3 is in the list ({p.rows()})")
    check.equal(p.rows()[0], len(p.rows()[1]) - 1, "selected: it plays")
    check.equal(wine.driver("count", "--caption", CAPTION).stdout.strip(), "1", "one player window")
    check.equal(wine.driver("trayicon", "--caption", CAPTION, "1").stdout.strip(), "present",
                "the notification area holds the player's icon")
    check.that(p.alive(), "the first player goes on")

    # The session ends: the unload steps run and the program ends.
    p.driver("send", str(WM_QUERYENDSESSION), "0", "0")
    p.driver("send", str(WM_ENDSESSION), "1", "0")
    check.equal(p.wait_exit(20), 0, "the end of the session ends the program cleanly")

    # A WAV playlist plays through: the first file's end moves the selection to row 1, with sound.
    two = music / "two.m3u"
    two.write_text("first.wav\r\nsecond.wav\r\n")
    p = Player(wine, check, start_player(wine, check, wine.winpath(two)))
    check.equal(p.rows()[0], 0, "the two-WAV list starts at row 0")
    check.that(wait_until(lambda: p.rows()[0] == 1, 40), "at the end of the first WAV row 1 plays by itself")
    mark = wine.sink_size()
    check.that(p.sound_after(mark, 2.0) > LOUD, "with sound after")
    p.press(IDC["IDC_COMMAND3"])
    check.equal(p.wait_exit(20), 0, "the close button ends it")

    # One playable file between two broken ones: it plays, then the list stops after one pass.
    odd = music / "odd.m3u"
    odd.write_text("missing.wav\r\nmiddle.wav\r\nbroken.wav\r\n")
    mark = wine.sink_size()
    p = Player(wine, check, start_player(wine, check, wine.winpath(odd)))
    check.that(wait_until(lambda: p.rows()[0] == 1, 5), f"the broken first row is stepped over ({p.rows()[0]})")
    check.that(p.sound_after(mark, 1.5) > LOUD, "the playable file plays")
    check.that(wait_until(lambda: re.fullmatch(r"\d\d:\d\d:\d\d", text(p)) and text(p) != "00:00:00", 20),
               f"its time counts ({text(p)})")
    seen = p.driver("waittext", "--id", str(TIME), "--timeout", "80000", "Can't play", timeout=100)
    check.equal(seen.returncode, 0, "at its end the broken rows show that they cannot play")
    check.that(p.falls_silent(10), "and the list stops")
    check.that(wait_until(lambda: text(p) == "00:00:00", 8), "the message goes after a moment")
    check.equal(p.rows()[0], 1, "the selection stays on the file that played")
    mark = wine.sink_size()
    check.that(p.silent_for(3.0), "no second pass")

    # The tray icon's menu: Exit (the last item) ends the process cleanly.
    r = p.driver("traymenu", str(WM_RBUTTONUP), "38", "13")  # Up from nothing is the last item; Return
    check.equal(r.stdout.strip(), "menu", "the icon's menu opens")
    check.equal(p.wait_exit(20), 0, "its Exit ends the program with code 0")
check.done()
