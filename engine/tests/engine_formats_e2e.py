"""dralvex.dll under Wine, bound by name like the player: one table over Ogg Vorbis, FLAC, Ogg
Opus, tracker module and MPEG audio files that this test makes itself (sox, opusenc and the
project's generators). Each plays into the sound sink with IsPlaying -1 and then 0 at its end,
positions rising, a seek to 50 landing near half (to the millisecond, for modules too, inside
patterns many seconds long), Stop silencing the sink and the level query above 0. The format is
told by content: a Vorbis file named .dat plays."""
from __future__ import annotations

import shutil
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import modgen  # noqa: E402
import mpegaudio  # noqa: E402
from engine_session import EngineSession  # noqa: E402
from wine_harness import Check, Wine  # noqa: E402

LOUD = 0.02
SECONDS = 5.0
# Two patterns of 40 rows at 160 ms a row: 6.4 s each, so a seek to 30 lands 3.8 s into the
# first and a pattern-start seek would be 3.8 s early.
SLOW = dict(orders=2, rows=40, speed=8)


def make(out: Path) -> list[tuple[str, Path, int, int]]:
    """(what, file, length in ms, the rate the device plays it at) for every row of the table."""
    tone = out / "tone.wav"
    subprocess.run(["sox", "-q", "-n", "-r", "44100", "-b", "16", "-c", "2", str(tone), "synth", str(SECONDS),
                    "sine", "440", "sine", "660-330", "vol", "0.6"], check=True)
    mono = out / "mono.wav"
    subprocess.run(["sox", "-q", "-n", "-r", "22050", "-b", "16", "-c", "1", str(mono), "synth", str(SECONDS),
                    "sine", "550", "vol", "0.6"], check=True)
    wide = out / "wide.wav"
    subprocess.run(["sox", "-q", "-n", "-r", "48000", "-b", "24", "-c", "1", str(wide), "synth", str(SECONDS),
                    "sine", "330", "vol", "0.6"], check=True)
    files = []
    for what, source, name, rate in [("Ogg Vorbis", tone, "tone.ogg", 44100),
                                     ("Ogg Vorbis, mono 22.05 kHz", mono, "mono.ogg", 22050),
                                     ("FLAC", tone, "tone.flac", 44100), ("FLAC, mono 24-bit 48 kHz", wide, "wide.flac", 48000)]:
        subprocess.run(["sox", "-q", str(source), str(out / name)], check=True)
        files.append((what, out / name, int(SECONDS * 1000), rate))
    subprocess.run(["opusenc", "--quiet", str(tone), str(out / "tone.opus")], check=True)
    files.append(("Ogg Opus", out / "tone.opus", int(SECONDS * 1000), 48000))
    shutil.copy(out / "tone.ogg", out / "vorbis.dat")
    files.append(("Ogg Vorbis named .dat", out / "vorbis.dat", int(SECONDS * 1000), 44100))
    (out / "song.mod").write_bytes(modgen.module())
    files.append(("module", out / "song.mod", modgen.length_ms(), 44100))
    (out / "slow.mod").write_bytes(modgen.module(**SLOW))
    files.append(("module with 6.4 s patterns", out / "slow.mod", modgen.length_ms(**SLOW), 44100))
    (out / "tone.mp2").write_bytes(mpegaudio.stream(2, SECONDS))
    files.append(("MPEG Layer II", out / "tone.mp2", int(SECONDS * 1000), 44100))
    return files


def row(check: Check, wine: Wine, s: EngineSession, h: int, what: str, path: str, length: int, rate: int) -> None:
    # To the end: -1 while sounding, positions rising through the track, the level seen, sound
    # in the sink, then 0 at position 100.
    start = wine.sink_size()
    check.equal([s.call(f"play {h} {path}"), s.call(f"playing {h}")], [1, -1], f"{what}: Play sounds")
    positions, levels, deadline = [], [], time.monotonic() + 60
    while s.call(f"playing {h}") == -1 and time.monotonic() < deadline:
        positions.append(s.call(f"pos {h}"))
        levels.append(s.call(f"level {h}"))
        time.sleep(0.05)
    check.equal([s.call(f"playing {h}"), s.call(f"pos {h}")], [0, 100], f"{what}: silent at its end, position 100")
    check.that(abs(s.call(f"posms {h}") - length) <= 100, f"{what}: and its length in ms ({s.call(f'posms {h}')} of {length})")
    check.that(positions == sorted(positions) and len({p for p in positions if 0 < p < 100}) >= 3,
               f"{what}: positions rise through the track ({sorted(set(positions))})")
    check.that(max(levels, default=0) > 10, f"{what}: the level query sees the sound ({max(levels, default=0)})")
    played = (wine.sink_size() - start) / (44100 * 4)
    check.that(played >= length / 1000 * 0.9, f"{what}: the sink got all of it ({played:.1f} s of {length / 1000:.1f} s)")
    check.that(wine.sink_rms(start) > LOUD, f"{what}: and it is not silence (RMS {wine.sink_rms(start):.3f})")

    # Seeks land where asked: stopped a moment after a seek, the place held is the point asked
    # plus what the sink has taken since (the sink runs faster than real time).
    for target in (50, 30, 80):
        s.call(f"play {h} {path}")
        check.equal(s.call(f"seek {h} {target}"), 1, f"{what}: SetPosition({target})")
        sought = wine.sink_size()
        pos, playing = s.call(f"pos {h}"), s.call(f"playing {h}")
        check.that(target - 5 <= pos <= target + 5 and playing == -1,
                   f"{what}: SetPosition({target}) lands at {pos} and sounds on ({playing})")
        time.sleep(0.3)
        s.call(f"stop {h}")
        want, held = length * target // 100 + (wine.sink_size() - sought) * 1000 // (44100 * 4), s.call(f"posms {h}")
        check.that(abs(held - want) <= 1000, f"{what}: heard from {length * target // 100} ms on: at {held} ms "
                                              f"when stopped, {want} ms by the sink")
    s.call(f"play {h} {path}")
    s.call(f"seek {h} 75")
    time.sleep(0.3)

    # Stop: silent at once, nothing more reaches the sink, the place kept.
    check.equal(s.call(f"stop {h}"), 1, f"{what}: Stop")
    kept, after_stop = s.call(f"pos {h}"), wine.sink_size()
    time.sleep(1.2)
    check.that(s.call(f"playing {h}") == 0 and 75 <= kept <= 100, f"{what}: silent after Stop, kept at {kept}")
    # A track not at the sink's rate passes a rate converter on its way there, which lets out
    # its last few milliseconds after the stop: 50 ms are allowed for them.
    tail = 0 if rate == 44100 else 50 * 44100 * 4 // 1000
    check.equal(wine.sink_rms(after_stop + tail), 0.0, f"{what}: nothing but silence reaches the sink after Stop "
                                                       f"({wine.sink_size() - after_stop} bytes)")


def main() -> None:
    check = Check()
    with Wine("engine-formats", display=False) as wine:
        files = make(wine.out)
        s = EngineSession(wine)
        try:
            s.call("init")
            h = s.call("create")
            for what, path, length, rate in files:
                row(check, wine, s, h, what, wine.winpath(path), length, rate)
            check.equal(s.call("kill"), 1, "Kill")
        finally:
            check.equal(s.close(), 0, "driver exits cleanly after Kill")
    check.done()


if __name__ == "__main__":
    main()
