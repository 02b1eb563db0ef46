"""orvel3.exe under Wine into the real-time sink: a list of steady tones played through by
itself across every kind of change (engine to engine, engine to MCI, MCI to MCI, MCI to engine):
every tone heard, in order, each for most of its length; each silence and sounded length printed.
With `dialog`: the Open dialog left open over a track's end, and the next track heard under it."""
import sys
import time

from realtime_sink import realtime_sink_or_skip
from wine_harness import Check, Wine

from player_harness import IDC, Player, start_player
import tone_analysis
from tone_list import SECONDS, THROUGH, change_kind, describe, make_list, play_through

check = Check()
OPEN = IDC["IDC_COMMAND1"]
DIALOG = "Select Filename"
# Bounds that hold whatever the machine's load, yet catch a track cut short or never heard.
MOST = 0.8


def through(wine: Wine) -> None:
    m3u, tones = make_list(wine.out / "music")
    with realtime_sink_or_skip(wine) as sink:
        tracks = play_through(wine, sink, check, m3u, len(tones))
    for line in describe(tracks, tones):
        print("     " + line)
    for a, b, t in zip(tones, tones[1:], tracks[1:]):
        print(f"     {change_kind(a, b)}: silence {t.silence_before * 1000:.1f} ms")
    frequencies = [t.frequency for t in tones]
    heard = [tone_analysis.nearest(t.frequency, frequencies) for t in tracks[:len(tones)]]
    check.equal(heard, list(range(len(tones))), "every tone is heard, in the list's order (by index)")
    for tone, t in zip(tones, tracks):
        check.that(t.sounded >= MOST * tone.seconds,
                   f"{tone.path.name} sounds most of its {tone.seconds} s ({t.sounded:.3f} s)")


def under_dialog(wine: Wine) -> None:
    # The first tone is long enough for the dialog to be open well before it ends.
    m3u, tones = make_list(wine.out / "music", THROUGH[:3], first_seconds=6.0)
    with realtime_sink_or_skip(wine) as sink:
        p = Player(wine, check, start_player(wine, check, wine.winpath(m3u)))
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline and not sink.tracks():
            time.sleep(0.2)
        p.press(OPEN)
        opened = wine.driver("wait", "--caption", DIALOG, "--timeout", "20000").returncode == 0
        check.that(opened, "the open dialog appears while the first tone plays")
        open_at = sink.seconds()
        first = sink.tracks()[0]
        check.that(open_at < first.start + tones[0].seconds - 0.5,
                   f"it opened before the first tone's end ({open_at:.2f} s, the tone began at {first.start:.2f} s)")
        # Long past the end of the first tone, and what would follow it at once.
        deadline = time.monotonic() + first.start + tones[0].seconds + SECONDS + 6.0 - sink.seconds()
        while time.monotonic() < deadline and len(sink.tracks()) < 2:
            time.sleep(0.5)
        still_open = wine.driver("count", "--caption", DIALOG).stdout.strip() == "1"
        tracks = sink.tracks()
        check.that(still_open, "the dialog is still open")
        next_heard = len(tracks) >= 2 and tone_analysis.nearest(tracks[1].frequency, [tones[1].frequency]) == 0
        check.that(next_heard, "the next tone is heard while the dialog is open")
        wine.driver("button", "--caption", DIALOG, "--id", "2")
        check.that(wine.driver("gone", "--caption", DIALOG, "--timeout", "10000").returncode == 0,
                   "the dialog closes")
        time.sleep(SECONDS + 3)
        check.that(p.alive(), "the player goes on after the dialog")
        wine.stop(p.proc)
        for line in describe(sink.tracks(), tones):
            print("     " + line)


mode = sys.argv[1] if len(sys.argv) > 1 else "through"
with Wine(f"player-gapless-{mode}") as wine:
    (under_dialog if mode == "dialog" else through)(wine)
check.done()
