"""dralvex.dll under Wine, hammered: 10,000 Play/Stop/SetPosition calls from one thread, and
5,000 with QueueW among them, leave no handles or memory behind and the handle still plays; several threads calling at once,
even with Kill in the middle, break nothing; the library survives being unloaded without
Kill and the program exiting while it plays."""
from __future__ import annotations

import sys
import time
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import modgen  # noqa: E402
from engine_session import EngineSession  # noqa: E402
from wine_harness import Check, Wine  # noqa: E402

HANDLE_SLACK = 16 * 4         # handle values are multiples of 4: a few slots of noise
MEMORY_SLACK = 8 * 1024 ** 2  # one load of the module costs ~100 KiB: thousands would show


def main() -> None:
    check = Check()
    with Wine("engine-hammer", display=False) as wine:
        song = wine.out / "song.mod"
        song.write_bytes(modgen.module())
        path = wine.winpath(song)

        s = EngineSession(wine, timeout=300)
        try:
            s.call("init")
            h = s.call("create")
            s.call(f"hammer {h} 500 1 {path}")  # warm-up: the device, the heap, lazy loads
            s.call(f"stop {h}")
            probe0, _, _, paged0 = s.values("counts")
            started = time.monotonic()
            s.call(f"hammer {h} 10000 2 {path}")
            print(f"10,000 calls took {time.monotonic() - started:.1f} s", flush=True)
            s.call(f"stop {h}")
            probe1, _, _, paged1 = s.values("counts")
            check.that(s.alive(), "the driver survived 10,000 calls")
            check.that(probe1 - probe0 <= HANDLE_SLACK, f"no handles leaked (lowest free slot {probe0} -> {probe1})")
            check.that(paged1 - paged0 <= MEMORY_SLACK, f"no memory leaked ({paged0} -> {paged1} bytes)")

            # The same with QueueW among the calls, every event posted to the driver's window.
            s.call(f"notify {h}")
            s.call(f"hammerq {h} 500 3 {path}")
            s.call(f"stop {h}")
            probe0, _, _, paged0 = s.values("counts")
            s.call(f"hammerq {h} 5000 4 {path}")
            s.call(f"stop {h}")
            s.raw("notices")
            probe1, _, _, paged1 = s.values("counts")
            check.that(s.alive(), "the driver survived 5,000 calls with QueueW among them")
            check.that(probe1 - probe0 <= HANDLE_SLACK, f"QueueW leaks no handles (lowest free slot {probe0} -> {probe1})")
            check.that(paged1 - paged0 <= MEMORY_SLACK, f"QueueW leaks no memory ({paged0} -> {paged1} bytes)")

            before = wine.sink_size()
            check.equal([s.call(f"play {h} {path}"), s.call(f"playing {h}")], [1, -1], "the handle plays afterwards")
            ok, _ = s.wait_until(f"playing {h}", 0, 60)
            check.that(ok and wine.sink_rms(before) > 0.02, f"and is heard to its end (RMS {wine.sink_rms(before):.3f})")
            check.equal(s.call("kill"), 1, "Kill after the hammer")

            # Threads at once: two hammering one handle, one asking it questions.
            s.call("init")
            h = s.call("create")
            calls = s.call(f"race {h} 1500 -1 {path}")
            check.that(s.alive() and calls > 3000, f"three threads on one handle: {calls} calls, no crash")
            check.equal([s.call(f"play {h} {path}"), s.call(f"playing {h}")], [1, -1], "the handle plays afterwards")
            calls = s.call(f"raceq {h} 1500 -1 {path}")
            check.that(s.alive() and calls > 3000, f"the same with QueueW among the calls: {calls} calls, no crash")
            check.equal([s.call(f"play {h} {path}"), s.call(f"playing {h}")], [1, -1], "the handle plays afterwards")
            # The same with Kill arriving from a fourth thread halfway.
            calls = s.call(f"race {h} 1500 300 {path}")
            check.that(s.alive(), f"Kill while three threads call: {calls} calls, no crash")
            check.equal([s.call(f"playing {h}"), s.call(f"play {h} {path}"), s.call("create")], [0, 0, 0],
                        "after that Kill the handle is gone")
            check.equal([s.call("init"), s.call(f"play {s.call('create')} {path}")], [1, 1], "and Init starts afresh")
            s.call("kill")
        finally:
            check.equal(s.close(), 0, "driver exits cleanly")

        # FreeLibrary without Kill while a module plays: the sound thread keeps the code mapped.
        s = EngineSession(wine)
        try:
            s.call("init")
            h = s.call("create")
            s.call(f"play {h} {path}")
            check.equal(s.call("unload"), 1, "FreeLibrary while playing, without Kill")
            s.call("sleep 1500")
            check.that(s.alive(), "the program goes on after the library was released")
        finally:
            check.equal(s.close(), 0, "and exits cleanly")

        # The player's close button ends the program while a module plays, without Kill.
        s = EngineSession(wine)
        s.call("init")
        h = s.call("create")
        s.call(f"play {h} {path}")
        check.equal(s.close(), 0, "exit while playing, without Kill, is clean")
    check.done()


if __name__ == "__main__":
    main()
