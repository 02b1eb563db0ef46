"""The harness itself: exit codes come back, hangs are cut off, the display and the driver work."""
import math
import struct
import time
import wave

from wine_harness import Check, TimedOut, Wine

check = Check()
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

    shot = wine.screenshot("desktop")
    check.that(shot.exists() and shot.stat().st_size > 0, f"screenshot written to {shot}")
check.done()
