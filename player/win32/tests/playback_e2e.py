"""orvel3.exe under Wine, for real sound: a playlist from the command line, WAV and MP3 through
MCI into the sink, Stop, Pause and resume, a seek, MIDI, a module through dralvex.dll that the
tick follows to the next entry, the keys Z X C V B sent to the list box, and the close button."""
import os
import subprocess
import sys
import time
from pathlib import Path

from wine_harness import Check, Wine

from player_harness import IDC, shown_rows, Player, start_player, wait_until

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "res"))
from make_demo import make_demo  # noqa: E402

check = Check()
PLAY, PAUSE, STOP = IDC["IDC_PLAY"], IDC["IDC_COMMAND5"], IDC["IDC_COMMAND2"]
BACK, FORWARD, CLOSE = IDC["IDC_COMMAND4"], IDC["IDC_COMMAND6"], IDC["IDC_COMMAND3"]
LOUD = 0.02  # silence in the sink is exactly 0

with Wine("player-playback") as wine:
    # The sink takes sound faster than real time, so the WAV and MP3 are long enough to pause
    # and seek in, and the module (about 11 s) still plays when its row is read on a loaded machine.
    files = make_demo(wine.out / "music", module_orders=12, seconds=60)
    wav, mp3, mid, mod = files
    m3u = wine.out / "music" / "demo.m3u"
    check.that((wine.bin / "dralvex.dll").exists(), "dralvex.dll is beside orvel3.exe")

    mark = wine.sink_size()
    p = Player(wine, check, start_player(wine, check, wine.winpath(m3u)))
    check.that(wait_until(lambda: p.rows()[1] == shown_rows(files), 10),
               f"the playlist from the command line fills the list, by title once read ({p.rows()[1]})")
    selected, rows = p.rows()
    check.equal(selected, 0, "its first entry is selected and started")

    # WAV through MCI: loud in the sink, and the tick moves the seek bar.
    check.that(p.sound_after(mark, 2.5) > LOUD, f"the WAV reaches the sink (rms {wine.sink_rms(mark):.3f})")
    check.that(wait_until(lambda: p.seek_value() > 0, 3), "the tick moves the seek bar while the WAV plays")

    # Stop (button), then Play (X to the list box) starts again.
    p.press(STOP)
    check.that(p.falls_silent(10), "Stop silences it")
    mark = wine.sink_size()
    p.keys("X")
    check.that(p.sound_after(mark, 2.0) > LOUD, "X plays the current file again")

    # Pause with C: the bar stands still and the sink is silent; C again resumes near where it was
    # (a fresh start would put the bar back below that point).
    check.that(wait_until(lambda: p.seek_value() >= 5, 15), "the WAV plays on")
    p.keys("C")
    before = p.seek_value()
    check.that(p.falls_silent(10), "C pauses: silence")
    check.equal(p.seek_value(), before, "the bar stands still while paused")
    mark = wine.sink_size()
    p.keys("C")
    check.that(p.sound_after(mark, 1.5) > LOUD, "C again resumes")
    after = p.seek_value()
    check.that(before <= after <= before + 40,
               f"resumed near the saved position, not from the start (paused at {before}, now {after})")

    # A seek to 50: the tick then reads the MCI position back at about half the length.
    wine.driver("scroll", "--caption", "Zorvak MP3", "--id", str(IDC["IDC_POS"]), "50")
    time.sleep(1.6)
    value = p.seek_value()
    check.that(50 <= value <= 70, f"a seek to 50 moves the MCI position to about half (bar {value})")

    # B: Forward to the MP3.
    mark = wine.sink_size()
    p.keys("B")
    check.that(p.row_becomes(1), "B selects the next row")
    rms = p.sound_after(mark, 2.5)
    check.that(LOUD < rms < 0.2, f"the MP3, softer than the WAV, reaches the sink (rms {rms:.3f})")

    # B: the MIDI file opens and plays: its position moves the bar. Wine sends MIDI to the ALSA
    # sequencer; a machine without one (no /dev/snd/seq, as in containers) has no MIDI output.
    p.keys("B")
    check.that(p.row_becomes(2), "B selects the MIDI row")
    if os.path.exists("/dev/snd/seq"):
        check.that(wait_until(lambda: p.seek_value() > 0, 4), f"the MIDI file plays: the bar moves ({p.seek_value()})")
    else:
        print("skip the MIDI file plays: this machine has no MIDI output (no /dev/snd/seq)")
        time.sleep(1.5)
        check.that(p.alive(), "without MIDI output the MIDI row fails quietly")

    # B: the module through dralvex.dll; at its end the tick runs Forward (wrapping to row 0).
    mark = wine.sink_size()
    p.keys("B")
    check.that(p.row_becomes(3), "B selects the module row")
    check.that(p.sound_after(mark, 1.5) > LOUD, f"the module plays through dralvex.dll (rms {wine.sink_rms(mark):.3f})")
    # The level feeder draws the engine's level into both picture areas (76 x 26 inside borders).
    time.sleep(1.0)
    bars, graph = p.lit("meters-bars", 10, 10, 76, 26), p.lit("meters-graph", 106, 10, 76, 26)
    check.that(bars > 0.02 and graph > 0.02,
               f"the level meter draws while the module plays (lit: bars {bars:.3f}, graph {graph:.3f})")
    check.that(wait_until(lambda: p.rows()[0] == 0, 40), "at the module's end the tick advances to the next entry")

    # Z: Back from row 0 stays on row 0; V: Stop.
    p.keys("B", "B")
    check.that(p.row_becomes(2), "B twice: row 2")
    p.keys("Z")
    check.that(p.row_becomes(1), "Z steps back one row")
    p.keys("V")
    check.that(p.falls_silent(10), "V stops")

    # A double-click on a row plays it.
    mark = wine.sink_size()
    wine.driver("dblclick", "--caption", "Zorvak MP3", "--control", "ListBox", "40", "5")
    time.sleep(0.5)
    check.that(p.row_becomes(0), "a double-click selects the first row")
    check.that(p.sound_after(mark, 2.0) > LOUD, "and plays it")
    p.keys("V")
    time.sleep(0.5)

    # Lower-case key codes: F9 (120 = 'x') plays.
    mark = wine.sink_size()
    p.keys("120")
    check.that(p.sound_after(mark, 2.0) > LOUD, "F9, whose code is that of 'x', plays")

    # A real key press from the X keyboard: the focused control (the list, at start-up) gets it,
    # and key preview acts on it first.
    p.keys("V")
    time.sleep(0.5)
    mark = wine.sink_size()
    subprocess.run(["xdotool", "key", "x"], env=wine.env(), check=False)
    check.that(p.sound_after(mark, 2.0) > LOUD, "a real X key press plays")

    # The close button: playback stops and the process ends.
    p.press(CLOSE)
    check.equal(p.wait_exit(20), 0, "the close button ends the program")
check.done()
