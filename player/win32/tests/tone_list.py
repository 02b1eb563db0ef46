"""A playlist of steady tones across every kind of change between the player's back-ends, made
with the command-line encoders, and the player run through it into the real-time sink. Shared by
the gapless Wine tests and the benchmark under bench/player."""
from __future__ import annotations

import subprocess
import time
from dataclasses import dataclass
from pathlib import Path

import tone_analysis
from realtime_sink import RealTimeSink
from wine_harness import Check, Wine

from player_harness import start_player

SECONDS = 2.5
ENGINE = ("ogg", "flac")


@dataclass
class Tone:
    path: Path
    frequency: float
    seconds: float

    @property
    def back_end(self) -> str:
        return "engine" if self.path.suffix[1:] in ENGINE else "MCI"


# Ogg -> FLAC: engine to engine; FLAC -> WAV: engine to MCI; WAV -> MP3 -> WAV: MCI to MCI;
# WAV -> Ogg: MCI to engine. Frequencies far enough apart that no encoder blurs one into the next.
THROUGH = [("ogg", 300), ("flac", 420), ("wav", 540), ("mp3", 660), ("wav", 780), ("ogg", 900)]


def _encode(wav: Path, out: Path) -> None:
    kind = out.suffix[1:]
    commands = {
        "wav": None,
        "ogg": ["oggenc", "-Q", "-q", "6", "-o", str(out), str(wav)],
        "flac": ["flac", "-s", "-f", "-o", str(out), str(wav)],
        "mp3": ["lame", "--quiet", "-b", "192", str(wav), str(out)],
    }
    if commands[kind] is None:
        wav.replace(out)
        return
    subprocess.run(commands[kind], check=True, timeout=120)
    wav.unlink()


def make_list(folder: Path, plan=THROUGH, seconds: float = SECONDS, name: str = "tones.m3u",
              first_seconds: float | None = None) -> tuple[Path, list[Tone]]:
    """The tone files (44100 Hz stereo, half of full scale) and an m3u of them by bare name."""
    folder.mkdir(parents=True, exist_ok=True)
    tones = []
    for i, (kind, frequency) in enumerate(plan):
        length = first_seconds if (i == 0 and first_seconds) else seconds
        out = folder / f"{i + 1:02d}-{frequency}hz.{kind}"
        raw = folder / f"{i + 1:02d}-source.wav"
        subprocess.run(["sox", "-n", "-r", str(tone_analysis.RATE), "-c", "2", "-b", "16", str(raw),
                        "synth", f"{length}", "sine", str(frequency), "vol", "0.5"], check=True, timeout=60)
        _encode(raw, out)
        tones.append(Tone(out, float(frequency), length))
    m3u = folder / name
    m3u.write_bytes(b"".join(t.path.name.encode() + b"\r\n" for t in tones))
    return m3u, tones


def one_file(folder: Path, tones: list[Tone], name: str = "all-tones.wav") -> Path:
    """The same tones back to back in one WAV: what no change between files can spoil."""
    parts = []
    for t in tones:
        part = folder / f"part-{int(t.frequency)}.wav"
        subprocess.run(["sox", "-n", "-r", str(tone_analysis.RATE), "-c", "2", "-b", "16", str(part),
                        "synth", f"{t.seconds}", "sine", str(int(t.frequency)), "vol", "0.5"], check=True, timeout=60)
        parts.append(str(part))
    out = folder / name
    subprocess.run(["sox", *parts, str(out)], check=True, timeout=60)
    return out


def play_through(wine: Wine, sink: RealTimeSink, check: Check, playlist: Path, count: int,
                 seconds_each: float = SECONDS, slack: float = 40.0) -> list[tone_analysis.Track]:
    """Starts the player on the playlist and waits until `count` tones have been heard and the next
    sound (the list starting again) or a long silence follows, then closes it."""
    proc = start_player(wine, check, wine.winpath(playlist))
    deadline = time.monotonic() + count * seconds_each + slack
    tracks: list[tone_analysis.Track] = []
    while time.monotonic() < deadline:
        time.sleep(1.0)
        tracks = sink.tracks()
        if len(tracks) > count:
            break
        if len(tracks) == count and sink.seconds() - tracks[-1].end > 6.0:
            break
    wine.stop(proc)
    time.sleep(0.3)  # what the recorder still holds
    return sink.tracks()


def describe(tracks: list[tone_analysis.Track], tones: list[Tone]) -> list[str]:
    """One line per tone heard: which file, its silence before, its sounded length."""
    lines = []
    for i, t in enumerate(tracks):
        k = tone_analysis.nearest(t.frequency, [x.frequency for x in tones])
        name = tones[k].path.name if k is not None else f"unknown {t.frequency:.0f} Hz"
        lines.append(f"{i + 1:2d}. {name:16s} at {t.start:6.3f} s: silence before {t.silence_before * 1000:7.1f} ms, "
                     f"sounded {t.sounded:5.3f} s" + (f", dropouts {[round(d, 3) for d in t.dropouts]}" if t.dropouts else ""))
    return lines


def change_kind(a: Tone, b: Tone) -> str:
    return f"{a.path.suffix[1:].upper()} -> {b.path.suffix[1:].upper()} ({a.back_end} to {b.back_end})"
