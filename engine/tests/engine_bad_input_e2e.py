"""dralvex.dll under Wine with bad input: every bad file or name leaves the handle silent with
IsPlaying 0, never crashes or hangs, and the next Play works; unknown handles answer 0."""
from __future__ import annotations

import random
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


if __name__ == "__main__":
    main()
