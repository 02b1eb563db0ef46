"""dralvex.dll under Wine, bound by name like the player: a generated module and generated
MPEG Layer I and II streams really play into the sound sink, IsPlaying and positions follow
them to their end, SetPosition jumps, Stop silences, Play replaces, Kill ends every handle,
an idle library uses no CPU, and MIDI answers 0 at once where the system has no MIDI output. PlayW plays
Unicode names and names past MAX_PATH; the milliseconds follow what is heard."""
from __future__ import annotations

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import modgen  # noqa: E402
import mpegaudio  # noqa: E402
from engine_session import EngineSession  # noqa: E402
from wine_harness import Check, Wine  # noqa: E402

LOUD = 0.02  # RMS of the sink's new bytes above which sound was written; the module is ~0.25


def main() -> None:
    check = Check()
    with Wine("engine-play", display=False) as wine:
        song = wine.out / "song.mod"
        song.write_bytes(modgen.module())
        other = wine.out / "other.mod"
        other.write_bytes(modgen.module(orders=4, title="other"))
        for layer in (1, 2):
            (wine.out / f"tone.mp{layer}").write_bytes(mpegaudio.stream(layer, 4.0))
        # One note on, one note off: a valid standard MIDI file.
        track = bytes([0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00])
        (wine.out / "tune.midi").write_bytes(b"MThd" + (6).to_bytes(4, "big") + bytes([0, 0, 0, 1, 0, 96]) +
                                             b"MTrk" + len(track).to_bytes(4, "big") + track)
        s = EngineSession(wine)
        try:
            run(check, wine, s, wine.winpath(song), wine.winpath(other))
            other_formats(check, wine, s)
            wide_names(check, wine, s)
        finally:
            check.equal(s.close(), 0, "driver exits cleanly after Kill")
    check.done()


def run(check: Check, wine: Wine, s: EngineSession, song: str, other: str) -> None:
    # Before Init nothing exists and nothing crashes.
    check.equal([s.call("create"), s.call(f"play 1 {song}"), s.call("playing 1"), s.call("pos 1")],
                [0, 0, 0, 0], "before Init: no handle, Play/IsPlaying/GetPosition answer 0")
    check.equal(s.call("init"), 1, "Init")
    h = s.call("create")
    check.that(h > 0, f"CreateHandle gives a handle ({h})")
    check.equal(s.call(f"playing {h}"), 0, "a new handle is silent")

    # Play to the end: IsPlaying -1 then 0, positions rising from 0 to 100, sound in the sink.
    start = wine.sink_size()
    check.equal(s.call(f"play {h} {song}"), 1, "Play of a generated module")
    check.equal(s.call(f"playing {h}"), -1, "IsPlaying answers -1 right after Play")
    positions, levels, deadline = [], [], time.monotonic() + 60
    while s.call(f"playing {h}") == -1 and time.monotonic() < deadline:
        positions.append(s.call(f"pos {h}"))
        levels.append(s.call(f"level {h}"))
        time.sleep(0.05)
    check.equal(s.call(f"playing {h}"), 0, "IsPlaying answers 0 once the module has ended by itself")
    check.equal(s.call(f"pos {h}"), 100, "position 100 at the end")
    check.that(bool(positions) and positions[0] <= 10, f"positions start near 0 ({positions[:3]})")
    check.that(positions == sorted(positions), f"positions never go back while playing ({positions})")
    check.that(len({p for p in positions if 0 < p < 100}) >= 5, f"positions pass through the track ({sorted(set(positions))})")
    check.that(max(levels, default=0) > 10, f"the level query sees the sound ({max(levels, default=0)})")
    check.equal(s.call(f"level {h}"), 0, "level 0 once silent")
    played = wine.sink_size() - start
    seconds = played / (44100 * 4)
    check.that(seconds >= modgen.length_ms() / 1000 * 0.9, f"the sink got the whole module ({seconds:.1f} s)")
    check.that(wine.sink_rms(start) > LOUD, f"and it is not silence (RMS {wine.sink_rms(start):.3f})")

    # Restart after the end plays again from the start.
    check.equal(s.call(f"restart {h}"), 1, "Restart after the end")
    check.equal(s.call(f"playing {h}"), -1, "Restart sounds again")
    check.that(s.call(f"pos {h}") < 20, "Restart begins at the start")

    # SetPosition while sounding: jumps (to the nearest pattern start), clamped, keeps sounding.
    for target, low, high in [(50, 40, 65), (0, 0, 15), (150, 85, 100), (-20, 0, 15), (75, 65, 90)]:
        check.equal(s.call(f"seek {h} {target}"), 1, f"SetPosition({target})")
        pos = s.call(f"pos {h}")
        check.that(low <= pos <= high, f"SetPosition({target}) lands at {pos}, within {low}..{high}")
        check.equal(s.call(f"playing {h}"), -1, f"still sounding after SetPosition({target})")

    # Stop: silent at once, nothing more reaches the sink; position kept; seeking a stopped
    # handle moves it without sounding.
    s.call(f"play {h} {song}")
    time.sleep(0.3)
    check.equal(s.call(f"stop {h}"), 1, "Stop")
    check.equal(s.call(f"playing {h}"), 0, "IsPlaying 0 after Stop")
    kept = s.call(f"pos {h}")
    check.that(0 < kept < 100, f"a stopped track keeps its place ({kept})")
    after_stop = wine.sink_size()
    time.sleep(1.5)
    check.equal(wine.sink_rms(after_stop), 0.0, "nothing but silence reaches the sink after Stop")
    closed = wine.sink_size()
    time.sleep(1)
    check.equal(wine.sink_size() - closed, 0, "and nothing at all once the idle device has closed")
    check.equal([s.call(f"seek {h} 60"), s.call(f"pos {h}"), s.call(f"playing {h}")], [1, 60, 0],
                "SetPosition on a stopped handle moves it and stays silent")

    # Idle: no thread spins while nothing plays (the device closes after a second).
    time.sleep(1.5)
    before = s.call("cpu")
    time.sleep(3)
    idle = s.call("cpu") - before
    check.that(idle < 150, f"idle CPU over 3 s is {idle} ms")

    # Play replaces what plays, without a Stop between.
    s.call(f"play {h} {song}")
    time.sleep(0.3)
    check.equal(s.call(f"play {h} {other}"), 1, "Play of another file while one plays")
    check.that(s.call(f"pos {h}") < 20, "the new file starts at its start")
    ok, took = s.wait_until(f"playing {h}", 0, 60)
    check.that(ok, f"the shorter file ends on its own ({took:.1f} s)")

    # A second handle plays independently of the first.
    h2 = s.call("create")
    check.that(h2 > 0 and h2 != h, f"a second handle ({h2})")
    s.call(f"play {h} {song}")
    s.call(f"play {h2} {other}")
    s.call(f"stop {h}")
    check.equal([s.call(f"playing {h}"), s.call(f"playing {h2}")], [0, -1], "Stop acts on its own handle only")
    check.equal(s.call(f"destroy {h2}"), 1, "DestroyHandle")
    check.equal([s.call(f"playing {h2}"), s.call(f"destroy {h2}")], [0, 0], "a destroyed handle is unknown")

    # Kill while sounding: every handle goes; later calls do nothing; Init makes it usable again.
    s.call(f"play {h} {song}")
    check.equal(s.call("kill"), 1, "Kill while a module plays")
    check.equal([s.call(f"playing {h}"), s.call(f"play {h} {song}"), s.call(f"pos {h}"), s.call(f"seek {h} 5"),
                 s.call(f"stop {h}"), s.call("create")], [0, 0, 0, 0, 0, 0], "after Kill every call answers 0")
    after_kill = wine.sink_size()
    time.sleep(1)
    check.that(wine.sink_size() == after_kill or wine.sink_rms(after_kill) == 0.0, "Kill silences")
    check.equal(s.call("kill"), 1, "a second Kill is harmless")
    check.equal(s.call("init"), 1, "Init after Kill")
    h3 = s.call("create")
    check.equal([s.call(f"play {h3} {song}"), s.call(f"playing {h3}")], [1, -1], "a new handle plays after Init")
    check.equal(s.call("kill"), 1, "Kill")


def plays_to_its_end(check: Check, wine: Wine, s: EngineSession, h: int, path: str, what: str,
                     seconds: float) -> None:
    start = wine.sink_size()
    check.equal([s.call(f"play {h} {path}"), s.call(f"playing {h}")], [1, -1], f"{what}: Play sounds")
    positions, deadline = [], time.monotonic() + 60
    while s.call(f"playing {h}") == -1 and time.monotonic() < deadline:
        positions.append(s.call(f"pos {h}"))
        time.sleep(0.05)
    check.equal([s.call(f"playing {h}"), s.call(f"pos {h}")], [0, 100], f"{what}: silent at 100 after its end")
    check.that(positions == sorted(positions) and len({p for p in positions if 0 < p < 100}) >= 3,
               f"{what}: positions rise through the track ({positions})")
    played = (wine.sink_size() - start) / (44100 * 4)
    check.that(played >= seconds * 0.9, f"{what}: the sink got all of it ({played:.1f} s of {seconds:.1f} s)")
    check.that(wine.sink_rms(start) > LOUD, f"{what}: and it is not silence (RMS {wine.sink_rms(start):.3f})")


def other_formats(check: Check, wine: Wine, s: EngineSession) -> None:
    s.call("init")
    h = s.call("create")
    for layer in (1, 2):
        path = wine.winpath(wine.out / f"tone.mp{layer}")
        plays_to_its_end(check, wine, s, h, path, f"MPEG layer {layer}", 4.0)
        s.call(f"play {h} {path}")
        check.equal(s.call(f"seek {h} 50"), 1, f"MPEG layer {layer}: SetPosition(50)")
        check.that(45 <= s.call(f"pos {h}") <= 60, f"MPEG layer {layer}: lands near 50 ({s.call(f'pos {h}')})")
        check.equal(s.call(f"playing {h}"), -1, f"MPEG layer {layer}: still sounding after the jump")
        s.call(f"stop {h}")
    # MIDI plays through the system's sequencer: where there is one (a MIDI output device), the
    # file sounds and ends by itself; where there is none (Wine without an ALSA sequencer), Play
    # answers 0 at once, so a player moves on to the next file.
    midi = wine.winpath(wine.out / "tune.midi")
    s.call(f"play {h} {wine.winpath(wine.out / 'tone.mp2')}")
    started = time.monotonic()
    answer = s.call(f"play {h} {midi}")
    took = time.monotonic() - started
    if s.call("mididevs") == 0:
        check.equal([answer, s.call(f"playing {h}")], [0, 0], "MIDI without a MIDI output: Play answers 0, silent")
        check.that(took < 1.0, f"and answers within a second ({took:.2f} s)")
    else:
        check.equal([answer, s.call(f"playing {h}")], [1, -1], "MIDI: Play sounds through the sequencer")
        check.that(s.call(f"posms {h}") < 1000, "MIDI: from its start")
        ok, _ = s.wait_until(f"playing {h}", 0, 30)
        check.that(ok and s.call(f"pos {h}") == 100, "MIDI: ends by itself at position 100")
        check.equal([s.call(f"restart {h}"), s.call(f"stop {h}"), s.call(f"playing {h}")], [1, 1, 0],
                    "MIDI: Restart sounds again, Stop silences")
    s.call("kill")


def long_folder(root: Path, length: int) -> Path:
    """A folder under `root` whose Windows name is longer than `length` characters."""
    folder, step = root, 0
    while len(Wine.winpath(folder)) <= length:
        folder = folder / f"{step:02d}-долгий-путь-長い道のり-{'x' * 40}"
        step += 1
    folder.mkdir(parents=True)
    return folder


def wide_names(check: Check, wine: Wine, s: EngineSession) -> None:
    unicode_dir = wine.out / "Музыка-音楽"
    unicode_dir.mkdir()
    deep = long_folder(wine.out, 300)
    files = []
    for folder in (unicode_dir, deep):
        song, tone = folder / "песня-歌.mod", folder / "тон-音.mp2"
        song.write_bytes(modgen.module())
        tone.write_bytes(mpegaudio.stream(2, 4.0))
        files += [(song, modgen.length_ms()), (tone, 4000)]
    check.that(len(wine.winpath(files[-1][0])) > 300, f"the deep name is past MAX_PATH ({len(wine.winpath(files[-1][0]))})")
    s.call("init")
    h = s.call("create")
    check.equal([s.call(f"posms {h}"), s.call("posms 0"), s.call(f"posms {h + 1000}")], [0, 0, 0],
                "milliseconds: 0 with nothing loaded and for unknown handles")
    for path, length in files:
        what = f"PlayW {path.suffix} {'past MAX_PATH' if path.parent == deep else 'Unicode name'}"
        start = wine.sink_size()
        check.equal([s.call(f"playw {h} {wine.winpath(path)}"), s.call(f"playing {h}")], [1, -1], f"{what}: plays")
        first = s.call(f"posms {h}")
        time.sleep(0.8)
        later = s.call(f"posms {h}")
        check.that(0 <= first < later <= length, f"{what}: milliseconds rise with play ({first} -> {later} of {length})")
        check.that(wine.sink_size() > start and wine.sink_rms(start) > LOUD,
                   f"{what}: sound in the sink (RMS {wine.sink_rms(start):.3f})")
        s.call(f"seek {h} 50")
        jumped = s.call(f"posms {h}")
        # A module lands on the pattern (960 ms) holding the point.
        check.that(abs(jumped - length / 2) <= 1000, f"{what}: milliseconds jump with a seek to 50 ({jumped} of {length})")
        s.call(f"stop {h}")
        held = s.call(f"posms {h}")
        time.sleep(0.3)
        check.equal(s.call(f"posms {h}"), held, f"{what}: milliseconds hold while stopped ({held})")
    check.equal([s.call(f"playw {h} {wine.winpath(unicode_dir / 'нет-無い.mod')}"), s.call(f"playing {h}"),
                 s.call(f"posms {h}")], [0, 0, 0], "PlayW of a missing file: 0, silent, nothing loaded")
    s.call("kill")
    check.equal(s.call(f"posms {h}"), 0, "milliseconds after Kill: 0")


if __name__ == "__main__":
    main()
