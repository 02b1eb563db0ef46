"""dralvex.dll under Wine: a queued file follows the current one in the same sound stream.
A 44100 Hz Ogg tone and a 48000 Hz FLAC tone, the second queued while the first plays, reach
the sink as one stream: both tones at their own pitch and length, with no silence between
them; the window asked for notices hears the takeover (2) and then the end (1), and IsPlaying
answers 0 only once the end has been posted. The queue's rules: MIDI, an unplayable file and
a handle with nothing loaded answer 0, a null or empty name clears, Stop drops what was
queued, a seek keeps it, a second queue replaces the first."""
from __future__ import annotations

import array
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from engine_session import EngineSession  # noqa: E402
from wine_harness import Check, Wine  # noqa: E402

RATE = 44100  # the sink's
SECONDS = 1.5
GAP_FRAMES = RATE * 5 // 1000  # the longest run of silence allowed between two tracks


def tone(path: Path, rate: int, hz: int, seconds: float = SECONDS) -> None:
    # Vorbis has no sample size of its own to ask for.
    size = [] if path.suffix == ".ogg" else ["-b", "16"]
    subprocess.run(["sox", "-q", "-n", "-r", str(rate), *size, "-c", "2", str(path), "synth", str(seconds),
                    "sine", str(hz), "gain", "-6"], check=True)


def sink_frames(wine: Wine, start: int) -> array.array:
    """The left channel of everything the sink got since byte `start`."""
    data = b"".join(p.read_bytes() for p in wine.sink_files())[start:]
    samples = array.array("h")
    samples.frombytes(data[: len(data) // 4 * 4])
    return samples[0::2]


def sounding_span(left: array.array) -> tuple[int, int]:
    loud = [i for i in range(len(left)) if abs(left[i]) > 1000]
    return (loud[0], loud[-1] + 1) if loud else (0, 0)


def longest_zero_run(left: array.array, begin: int, end: int) -> int:
    longest = run = 0
    for i in range(begin, end):
        run = run + 1 if left[i] == 0 else 0
        longest = max(longest, run)
    return longest


def pitch(left: array.array, begin: int, end: int) -> float:
    """Frequency by rising zero crossings over [begin, end)."""
    rising = sum(1 for i in range(begin + 1, end) if left[i - 1] < 0 <= left[i])
    return rising * RATE / (end - begin)


def notices(s: EngineSession) -> list[int]:
    answer = s.raw("notices")
    return [int(v) for v in answer[1:].split()]


def watch(s: EngineSession, h: int) -> list[str]:
    answer = s.raw(f"watch {h} 30000")
    return answer[1:].split()


def main() -> None:
    check = Check()
    with Wine("engine-queue", display=False) as wine:
        ogg, flac, short = wine.out / "first.ogg", wine.out / "second.flac", wine.out / "short.flac"
        tone(ogg, 44100, 440)
        tone(flac, 48000, 880)
        tone(short, 22050, 660, 0.5)
        track = bytes([0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00])
        midi = wine.out / "tune.mid"
        midi.write_bytes(b"MThd" + (6).to_bytes(4, "big") + bytes([0, 0, 0, 1, 0, 96]) +
                         b"MTrk" + len(track).to_bytes(4, "big") + track)
        (wine.out / "noise.ogg").write_bytes(b"OggS" + bytes(200))
        s = EngineSession(wine)
        try:
            check.equal(s.call("init"), 1, "Init")
            gapless(check, wine, s, wine.winpath(ogg), wine.winpath(flac))
            rules(check, s, wine.winpath(ogg), wine.winpath(flac), wine.winpath(short), wine.winpath(midi),
                  wine.winpath(wine.out / "noise.ogg"))
            check.equal(s.call("kill"), 1, "Kill")
        finally:
            check.equal(s.close(), 0, "driver exits cleanly")
    check.done()


def gapless(check: Check, wine: Wine, s: EngineSession, ogg: str, flac: str) -> None:
    h = s.call("create")
    check.equal(s.call(f"notify {h}"), 1, "SetNotify on a handle")
    start = wine.sink_size()
    check.equal(s.call(f"playw {h} {ogg}"), 1, "PlayW of the 44100 Hz Ogg")
    check.equal(s.call(f"queuew {h} {flac}"), 1, "QueueW of the 48000 Hz FLAC")
    events = watch(s, h)
    kinds = [e.split(":")[0] for e in events]
    check.equal(kinds, ["n2", "n1", "silent"], f"takeover, then end, then IsPlaying 0 ({events})")
    if kinds[:2] == ["n2", "n1"]:
        _, before, after = events[0].split(":")
        check.that(int(before) >= SECONDS * 1000 - 450 and int(after) < 450,
                   f"at the takeover the position moves from the first track's end to the second's start "
                   f"({before} -> {after} ms)")
    check.equal(s.call(f"posms {h}"), int(SECONDS * 1000), "the position ends at the second track's length")
    check.equal(s.call(f"playing {h}"), 0, "silent after the end")
    time.sleep(0.5)
    left = sink_frames(wine, start)
    begin, end = sounding_span(left)
    heard = (end - begin) / RATE
    check.that(abs(heard - 2 * SECONDS) < 0.02, f"the sink holds both tones' whole length ({heard:.3f} s)")
    gap = longest_zero_run(left, begin, end)
    check.that(gap <= GAP_FRAMES, f"no silence between the tracks (longest zero run {gap} frames)")
    first = pitch(left, begin + RATE // 10, begin + int(RATE * (SECONDS - 0.1)))
    second = pitch(left, begin + int(RATE * (SECONDS + 0.1)), end - RATE // 10)
    check.that(abs(first - 440) < 3, f"the first tone at its pitch ({first:.1f} Hz)")
    check.that(abs(second - 880) < 3, f"the second tone converted to the device's rate keeps its pitch ({second:.1f} Hz)")
    check.equal(notices(s), [], "nothing more is posted")
    check.equal(s.call(f"destroy {h}"), 1, "DestroyHandle")


def rules(check: Check, s: EngineSession, ogg: str, flac: str, short: str, midi: str, noise: str) -> None:
    h = s.call("create")
    check.equal([s.call(f"notify {h}"), s.call("notify 999")], [1, 0], "SetNotify: 1, or 0 for an unknown handle")
    check.equal(s.call(f"queuew {h} {flac}"), 0, "QueueW with nothing loaded")
    check.equal([s.call(f"queuenull {h}"), s.call(f"queueempty {h}")], [1, 1], "a null or empty name clears: 1")
    check.equal(s.call("queuew 999 " + flac), 0, "QueueW on an unknown handle")
    check.equal(s.call(f"playw {h} {midi}"), 0 if s.call("mididevs") == 0 else 1, "PlayW of MIDI as before")
    check.equal(s.call(f"queuew {h} {flac}"), 0, "QueueW while nothing decoded is loaded")

    # Each case plays the Ogg (1.5 s), does its steps and follows the handle to its end: the
    # notices say whether the queued file played, the final position says which one ended.
    short_ms, ogg_ms = 500, int(SECONDS * 1000)
    cases = [
        ("a seek keeps the queue", [f"queuew {h} {short}", f"seek {h} 50"], ["n2", "n1"], short_ms),
        ("a second queue replaces the first", [f"queuew {h} {flac}", f"queuew {h} {short}"], ["n2", "n1"], short_ms),
        ("Stop clears the queue", [f"queuew {h} {short}", f"stop {h}", f"restart {h}"], ["n1"], ogg_ms),
        ("Restart clears the queue", [f"queuew {h} {short}", f"restart {h}"], ["n1"], ogg_ms),
        ("Play clears the queue", [f"queuew {h} {short}", f"playw {h} {ogg}"], ["n1"], ogg_ms),
        ("a null name clears the queue", [f"queuew {h} {short}", f"queuenull {h}"], ["n1"], ogg_ms),
        ("a MIDI file is not queued, and clears", [f"queuew {h} {short}", f"queuew {h} {midi}"], ["n1"], ogg_ms),
        ("a file nothing decodes is not queued", [f"queuew {h} {short}", f"queuew {h} {noise}"], ["n1"], ogg_ms),
        ("a missing file is not queued", [f"queuew {h} {short}", f"queuew {h} C:\\none.ogg"], ["n1"], ogg_ms),
    ]
    for what, steps, want, want_ms in cases:
        check.equal(s.call(f"playw {h} {ogg}"), 1, f"{what}: PlayW")
        got = [s.call(step) for step in steps]
        expected = [0 if st.startswith("queuew") and st.endswith(("mid", "noise.ogg", "none.ogg")) else 1 for st in steps]
        check.equal(got, expected, f"{what}: answers")
        events = watch(s, h)
        check.equal([e.split(":")[0] for e in events], want + ["silent"], f"{what}: notices ({events})")
        check.equal(s.call(f"posms {h}"), want_ms, f"{what}: the track that ended")

    check.equal(s.call(f"playw {h} {ogg}"), 1, "PlayW")
    check.equal(s.call(f"notifyoff {h}"), 1, "SetNotify with a null window")
    reached, _ = s.wait_until(f"playing {h}", 0, 30)
    check.that(reached, "the track ends")
    check.equal(notices(s), [], "no notices after a null window")
    check.equal(s.call(f"destroy {h}"), 1, "DestroyHandle")


if __name__ == "__main__":
    main()
