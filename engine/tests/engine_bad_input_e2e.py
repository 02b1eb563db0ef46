"""dralvex.dll under Wine with bad input: every bad file or name leaves the handle silent with
IsPlaying 0, never crashes or hangs, and the next Play works; truncated and corrupted Vorbis,
FLAC and Opus files answer 0 or play what they can to an end; unknown handles answer 0."""
from __future__ import annotations

import random
import subprocess
import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import modgen  # noqa: E402
from engine_session import EngineSession  # noqa: E402
from wine_harness import Check, Wine  # noqa: E402


def main() -> None:
    check = Check()
    with Wine("engine-bad-input", display=False) as wine:
        d = wine.out
        good = modgen.module()
        song = d / "song.mod"
        song.write_bytes(good)
        (d / "truncated-header.mod").write_bytes(good[:600])
        (d / "truncated-patterns.mod").write_bytes(good[:1084 + 700])
        (d / "empty.mod").write_bytes(b"")
        (d / "text.mod").write_text("These are the liner notes, renamed.\r\n" * 40)
        (d / "random.xm").write_bytes(random.Random(4).randbytes(65536))
        (d / "random.it").write_bytes(random.Random(5).randbytes(300))
        (d / "folder.s3m").mkdir()
        (d / "text.mp2").write_text("Not a sound, only words.\r\n" * 200)
        (d / "random.mp2").write_bytes(random.Random(6).randbytes(65536))
        (d / "empty.mp1").write_bytes(b"")
        # The longest name a 32-bit process can surely hold; a 64-bit one takes ~2 GB.
        huge = 2_147_483_647 if wine.arch == "win64" else 268_435_456
        deep_missing = wine.winpath(d) + "\\" + "ж" * 300 + ".mod"

        cases = [
            ("truncated in its header", f"play H {wine.winpath(d / 'truncated-header.mod')}"),
            ("truncated in its patterns", f"play H {wine.winpath(d / 'truncated-patterns.mod')}"),
            ("zero-length", f"play H {wine.winpath(d / 'empty.mod')}"),
            ("text renamed to .mod", f"play H {wine.winpath(d / 'text.mod')}"),
            ("64 KiB of random bytes", f"play H {wine.winpath(d / 'random.xm')}"),
            ("300 random bytes", f"play H {wine.winpath(d / 'random.it')}"),
            ("text renamed to .mp2", f"play H {wine.winpath(d / 'text.mp2')}"),
            ("64 KiB of random bytes as .mp2", f"play H {wine.winpath(d / 'random.mp2')}"),
            ("zero-length .mp1", f"play H {wine.winpath(d / 'empty.mp1')}"),
            ("missing file", f"play H {wine.winpath(d / 'missing.mod')}"),
            ("missing folder", "play H Q:\\no\\such\\folder\\song.mod"),
            ("a folder", f"play H {wine.winpath(d / 'folder.s3m')}"),
            ("the console device", "play H CON"),
            ("the null device", "play H NUL"),
            ("empty name", "play H "),
            ("null name", "playnull H"),
            (f"{huge} bytes of path-like garbage", f"longname H {huge}"),
            ("PlayW: truncated in its header", f"playw H {wine.winpath(d / 'truncated-header.mod')}"),
            ("PlayW: text renamed to .mp2", f"playw H {wine.winpath(d / 'text.mp2')}"),
            ("PlayW: zero-length", f"playw H {wine.winpath(d / 'empty.mod')}"),
            ("PlayW: a folder", f"playw H {wine.winpath(d / 'folder.s3m')}"),
            ("PlayW: a missing file past MAX_PATH", f"playw H {deep_missing}"),
            ("PlayW: the console device", "playw H CON"),
            ("PlayW: empty name", "playw H "),
            ("PlayW: null name", "playwnull H"),
        ]

        damaged = damaged_files(d)

        s = EngineSession(wine, timeout=120)
        try:
            s.call("init")
            h = s.call("create")
            for what, command in cases:
                check.equal(s.call(f"play {h} {wine.winpath(song)}"), 1, f"{what}: a good module plays first")
                started = time.monotonic()
                answer, *inner = s.values(command.replace("H", str(h), 1))
                # The driver times the call itself where building the name takes long.
                took = inner[0] / 1000 if inner else time.monotonic() - started
                check.equal([answer, s.call(f"playing {h}"), s.call(f"pos {h}"), s.call(f"level {h}")], [0, 0, 0, 0],
                            f"{what}: Play answers 0 and the handle is silent ({took:.2f} s)")
                check.equal([s.call(f"seek {h} 50"), s.call(f"restart {h}"), s.call(f"playing {h}")], [0, 0, 0],
                            f"{what}: nothing to seek or restart")
                check.equal([s.call(f"play {h} {wine.winpath(song)}"), s.call(f"playing {h}")], [1, -1],
                            f"{what}: the next Play works")
                s.call(f"stop {h}")

            # Damaged coded files: 0, or what can be played up to an end; never a hang.
            for what, path in damaged:
                check.equal(s.call(f"play {h} {wine.winpath(song)}"), 1, f"{what}: a good module plays first")
                answer = s.call(f"play {h} {wine.winpath(path)}")
                if answer == 0:
                    check.equal([s.call(f"playing {h}"), s.call(f"pos {h}"), s.call(f"level {h}")], [0, 0, 0],
                                f"{what}: Play answers 0 and the handle is silent")
                else:
                    ok, took = s.wait_until(f"playing {h}", 0, 30)
                    check.that(answer == 1 and ok and s.call(f"pos {h}") == 100,
                               f"{what}: Play answers {answer}, plays what it can and ends ({took:.1f} s)")
                    again = s.call(f"play {h} {wine.winpath(path)}")
                    check.that(again == 1 and s.call(f"seek {h} 50") == 1 and s.wait_until(f"playing {h}", 0, 30)[0],
                               f"{what}: played again and sought to its middle, it plays on to an end")
                check.equal([s.call(f"play {h} {wine.winpath(song)}"), s.call(f"playing {h}")], [1, -1],
                            f"{what}: the next Play works")
                s.call(f"stop {h}")

            # Unknown handles, every function: 0, and the real handle is untouched.
            s.call(f"play {h} {wine.winpath(song)}")
            for bad in (0, -1, h + 1000, -2147483648, 2147483647):
                answers = [s.call(f"{c} {bad}") for c in ("playing", "pos", "level", "stop", "restart", "destroy")]
                answers += [s.call(f"seek {bad} 50"), s.call(f"play {bad} {wine.winpath(song)}")]
                check.equal(answers, [0] * 8, f"handle {bad}: every call answers 0")
            check.equal(s.call(f"playing {h}"), -1, "the real handle still plays")
            check.equal(s.call("kill"), 1, "Kill")
            check.that(s.alive(), "the driver survived every case")
        finally:
            check.equal(s.close(), 0, "driver exits cleanly")
    check.done()


def damaged_files(d: Path) -> list[tuple[str, Path]]:
    """Vorbis, FLAC and Opus files cut short or overwritten in their headers and their audio."""
    wav = d / "tone.wav"
    # Noise on one side: many pages and blocks, so a cut or an overwrite leaves whole ones on
    # either side of it.
    subprocess.run(["sox", "-q", "-n", "-r", "44100", "-b", "16", "-c", "2", str(wav), "synth", "4",
                    "pinknoise", "sine", "440", "vol", "0.5"], check=True)
    made = {}
    for suffix in ("ogg", "flac"):
        subprocess.run(["sox", "-q", str(wav), str(d / f"tone.{suffix}")], check=True)
        made[suffix] = (d / f"tone.{suffix}").read_bytes()
    subprocess.run(["opusenc", "--quiet", str(wav), str(d / "tone.opus")], check=True)
    made["opus"] = (d / "tone.opus").read_bytes()
    rng = random.Random(7)
    files = []
    for suffix, good in made.items():
        half = len(good) // 2
        cases = {
            "cut in its headers": good[:60],
            "cut after its headers": good[:min(len(good) - 1, 4500)],
            "cut in half": good[:half],
            "its middle overwritten with random bytes": good[:half] + rng.randbytes(4096) + good[half + 4096:],
            "its audio replaced by random bytes": good[:4500] + rng.randbytes(len(good) - 4500),
            "its first bytes and random bytes": good[:32] + rng.randbytes(20000),
            "every 50th byte flipped": bytes(b ^ 0x5A if i % 50 == 49 else b for i, b in enumerate(good)),
        }
        for what, data in cases.items():
            path = d / f"damaged-{len(files)}.{suffix}"
            path.write_bytes(data)
            files.append((f".{suffix} {what}", path))
    return files


if __name__ == "__main__":
    main()
