"""The harness itself: exit codes come back, hangs are cut off, the display and the driver work;
the reader of tone recordings on synthetic PCM; the real-time sink keeps the wall clock's pace."""
import math
import random
import struct
import time
import wave

import tone_analysis
from realtime_sink import RealTimeSink, SinkUnavailable
from wine_harness import Check, TimedOut, Wine

check = Check()
RATE = tone_analysis.RATE


def sine(hz: float, seconds: float, amplitude: int = 16000) -> list[int]:
    return [int(amplitude * math.sin(2 * math.pi * hz * i / RATE)) for i in range(round(seconds * RATE))]


def quiet(seconds: float, level: int = 0) -> list[int]:
    rng = random.Random(7)
    return [rng.randint(-level, level) for _ in range(round(seconds * RATE))]


def stereo(samples: list[int]) -> bytes:
    return b"".join(struct.pack("<hh", x, -x) for x in samples)


# (what, recording, tones expected: (frequency, start, sounded, silence before, dropouts)). Times
# to within 3 ms: the recordings are made of exact pieces, and the tracks must come out of them.
ANALYSER_CASES = [
    ("tones back to back, then a gap, a cut one and a tail of silence",
     quiet(0.3) + sine(300, 2.5) + sine(420, 2.5) + quiet(0.12) + sine(540, 1.09) + quiet(0.5),
     [(300, 0.3, 2.5, 0.3, 0), (420, 2.8, 2.5, 0.0, 0), (540, 5.42, 1.09, 0.12, 0)]),
    ("gaps shorter than a window are measured, not lost",
     sine(660, 1.0) + quiet(0.004) + sine(780, 1.0) + quiet(0.002) + sine(900, 1.0),
     [(660, 0.0, 1.0, 0.0, 0), (780, 1.004, 1.0, 0.004, 0), (900, 2.006, 1.0, 0.002, 0)]),
    ("a dropout inside a tone keeps it one track; hiss below the threshold is silence",
     quiet(0.2, 200) + sine(300, 1.0) + quiet(0.05) + sine(300, 1.0) + quiet(1.0, 200) + sine(420, 0.5),
     [(300, 0.2, 2.0, 0.2, 1), (420, 3.25, 0.5, 1.0, 0)]),
    ("a click in a gap is no tone",
     sine(540, 1.0) + quiet(0.4) + [12000] * 200 + quiet(0.4) + sine(660, 1.0),
     [(540, 0.0, 1.0, 0.0, 0), (660, 1.80454, 1.0, 0.80454, 0)]),
    ("a soft tone is a tone; nothing at all is no track", quiet(1.0) + sine(780, 0.8, 1200), [(780, 1.0, 0.8, 1.0, 0)]),
    ("silence only", quiet(2.0), []),
]
for what, samples, want in ANALYSER_CASES:
    got = tone_analysis.tracks(stereo(samples) + b"\x01")  # a partial frame at the end is dropped
    ok = len(got) == len(want)
    for t, (hz, start, sounded, before, dropouts) in zip(got, want):
        ok = ok and abs(t.frequency - hz) < 0.01 * hz and abs(t.start - start) < 0.003
        ok = ok and abs(t.sounded - sounded) < 0.003 and abs(t.silence_before - before) < 0.003
        ok = ok and len(t.dropouts) == dropouts
    check.that(ok, f"tones read back: {what}" + ("" if ok else f": got {got}"))
check.equal(tone_analysis.nearest(428.0, [300, 420, 540]), 1, "a frequency a little off is still its tone")
check.equal(tone_analysis.nearest(480.0, [300, 420, 540]), None, "one between two tones is neither")
with Wine("harness") as wine:
    cmd = "cmd.exe"
    r = wine.run(cmd, "/c", "exit", "7", timeout=60)
    check.equal(r.returncode, 7, "exit code of a program read back")

    hang = ("wait", "--caption", "no such window", "--timeout", "60000")
    r = wine.driver("run", "--timeout", "1000", "--", wine.winpath(wine.exe("windriver.exe")), *hang)
    check.equal(r.returncode, 4, "driver ends a program it started when its time is up")

    started = time.monotonic()
    try:
        wine.run(cmd, "/c", "ping -n 60 127.0.0.1 >nul", timeout=2)
        check.that(False, "a hang is cut off")
    except TimedOut:
        check.that(time.monotonic() - started < 30, "a hang is cut off")

    r = wine.driver("wait", "--caption", "no such window", "--timeout", "300")
    check.equal(r.returncode, 2, "driver reports a missing window")

    # The sound path: a WAV played through the system reaches the sink, loud; silence stays silent.
    tone = wine.out / "tone.wav"
    with wave.open(str(tone), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(22050)
        w.writeframes(b"".join(struct.pack("<h", int(12000 * math.sin(2 * math.pi * 440 * i / 22050)))
                               for i in range(22050)))
    before = wine.sink_size()
    r = wine.driver("sound", wine.winpath(tone), timeout=60)
    check.equal(r.returncode, 0, "a WAV file plays")
    check.that(wine.sink_rms(before) > 0.05, f"the sink received the tone (rms {wine.sink_rms(before):.3f})")

    # The real-time sink: a 2 s tone takes 2 s of wall clock and is recorded whole, at its pitch.
    try:
        with RealTimeSink(wine) as sink:
            tone_file = wine.out / "tone2.wav"
            with wave.open(str(tone_file), "wb") as w:
                w.setnchannels(2)
                w.setsampwidth(2)
                w.setframerate(RATE)
                w.writeframes(stereo(sine(440, 2.0)))
            mark, started = sink.seconds(), time.monotonic()
            r = wine.driver("sound", wine.winpath(tone_file), timeout=60)
            wall, recorded = time.monotonic() - started, sink.seconds() - mark
            heard = sink.tracks()
        check.equal(r.returncode, 0, "a WAV file plays into the real-time sink")
        check.that(abs(recorded - wall) < 0.25 * wall and wall >= 1.9,
                   f"the recording grows with the wall clock ({recorded:.2f} s in {wall:.2f} s)")
        check.that(len(heard) == 1 and abs(heard[0].frequency - 440) < 5 and heard[0].sounded > 1.95,
                   f"the tone is recorded whole, at its pitch ({heard})")
    except SinkUnavailable as e:
        print(f"skip the real-time sink: {e}")

    shot = wine.screenshot("desktop")
    check.that(shot.exists() and shot.stat().st_size > 0, f"screenshot written to {shot}")
check.done()
