"""Engine benchmark: CPU time per second of audio when a module, an MPEG Layer II stream and
Vorbis, FLAC and Opus files play through dralvex.dll, against decoding the same file by the
decoder library's own API (the floor), and against the same waveOut ring fed silence (the
output path's share); and the shipped sizes (dralvex.dll and every decoder DLL beside it)
against an empty DLL of the same toolchain. Prints ratios; asserts nothing."""
from __future__ import annotations

import os
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "engine" / "tests"))
import modgen  # noqa: E402
import mpegaudio  # noqa: E402
from wine_harness import Wine  # noqa: E402

ORDERS, ROWS, CHANNELS = 64, 32, 8  # about 2 minutes of music
RAW_PASSES = 10
PLAYS = 4  # through the DLL: thread times come in ticks of 10 ms, so let them add up
MPEG_SECONDS = 60
CODED_SECONDS = 60  # Vorbis, FLAC and Opus: pink noise on the left, a falling tone on the right


def numbers(wine: Wine, *args: str, timeout: float = 600) -> list[int]:
    result = wine.run(*args, timeout=timeout)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(map(str, args))} failed ({result.returncode}): {result.stderr[-500:]}")
    return [int(v) for v in result.stdout.split()]


def coded(out: Path, suffix: str) -> Path:
    """A CODED_SECONDS file made by sox (Vorbis, FLAC) or by sox and opusenc (Opus)."""
    wav, path = out / "bench-coded.wav", out / f"bench.{suffix}"
    if not wav.exists():
        subprocess.run(["sox", "-q", "-n", "-r", "44100", "-b", "16", "-c", "2", str(wav), "synth", str(CODED_SECONDS),
                        "pinknoise", "sine", "880-220", "vol", "0.5"], check=True)
    if suffix == "opus":
        subprocess.run(["opusenc", "--quiet", str(wav), str(path)], check=True)
    else:
        subprocess.run(["sox", "-q", str(wav), str(path)], check=True)
    return path


def measure(wine: Wine, kind: str, path: str, what: str) -> None:
    raw_cpu, raw_audio = numbers(wine, wine.exe("bench_engine_raw.exe"), kind, path, str(RAW_PASSES))
    audio_s = raw_audio / 1000 / RAW_PASSES
    raw = raw_cpu / raw_audio * 1000  # ms of CPU per s of audio
    dll_cpu, dll_wall, thread_cpu = numbers(wine, wine.exe("bench_engine_play.exe"), "dll", path, str(PLAYS))
    dll, thread = dll_cpu / audio_s / PLAYS, thread_cpu / audio_s / PLAYS
    out_cpu, out_wall = numbers(wine, wine.exe("bench_engine_play.exe"), "silence", str(int(audio_s * 1000 * PLAYS)))
    out = out_cpu / audio_s / PLAYS

    print(f"{what}: {audio_s:.1f} s")
    print(f"  decode by the library's own API   : {raw:7.2f} ms CPU per s of audio (floor)")
    print(f"  the engine's thread while playing : {thread:7.2f} ms CPU per s of audio")
    print(f"  whole process playing via the DLL : {dll:7.2f} ms CPU per s of audio ({dll_wall / 1000:.1f} s wall, "
          f"{PLAYS} plays)")
    print(f"  whole process, same ring, silence : {out:7.2f} ms CPU per s of audio ({out_wall / 1000:.1f} s wall)")
    if raw > 0:
        print(f"  ratio engine thread / raw decode  : {thread / raw:6.2f}")
        print(f"  ratio whole process / raw decode  : {dll / raw:6.2f} (the system's output path included)")


def main() -> None:
    with Wine("bench-engine", display=False) as wine:
        song = wine.out / "bench.mod"
        song.write_bytes(modgen.module(ORDERS, ROWS, "bench", CHANNELS))
        stream = wine.out / "bench.mp2"
        stream.write_bytes(mpegaudio.stream(2, MPEG_SECONDS))
        print(f"engine ({wine.arch}): CPU per second of audio, through the DLL against the decoder's own API")
        for kind, path, what in [("module", song, f"module, {CHANNELS} channels"),
                                 ("mpeg", stream, "MPEG Layer II, 48 kHz resampled"),
                                 ("vorbis", coded(wine.out, "ogg"), "Ogg Vorbis, 44.1 kHz stereo, sox's default quality"),
                                 ("flac", coded(wine.out, "flac"), "FLAC, 44.1 kHz 16-bit stereo"),
                                 ("opus", coded(wine.out, "opus"), "Ogg Opus, 48 kHz stereo, opusenc's default rate")]:
            measure(wine, kind, wine.winpath(path), what)

        for arch in ("win32", "win64"):
            root = os.environ.get(f"ORVEL_{arch.upper()}_DIR")
            if not root:
                continue
            bin_dir = Path(root) / "bin"
            dll_file, empty = bin_dir / "dralvex.dll", bin_dir / "bench_engine_empty.dll"
            if dll_file.exists() and empty.exists():
                size, floor = dll_file.stat().st_size, empty.stat().st_size
                print(f"size ({arch}): dralvex.dll {size} bytes (Vorbis, FLAC and Opus linked in), "
                      f"empty DLL {floor} bytes, ratio {size / floor:.2f}")
                total = size
                for name in shipped_decoders(Path(root)):
                    dll = bin_dir / name
                    if dll.exists():
                        total += dll.stat().st_size
                        print(f"size ({arch}): {name} {dll.stat().st_size} bytes")
                print(f"size ({arch}): shipped engine in total {total} bytes")


def shipped_decoders(build: Path) -> list[str]:
    """The decoder DLLs the build's third-party list ships beside dralvex.dll."""
    listing = build / "third-party.tsv"
    if not listing.exists():
        return ["libxmp.dll", "libmpg123-0.dll"]
    rows = [line.split("\t") for line in listing.read_text().splitlines()[1:] if line]
    return [row[5] for row in rows if row[5].endswith(".dll")]


if __name__ == "__main__":
    main()
