"""The player window against an empty Win32 window under the same Wine, in one run: start-up to
the first paint (idle and waiting for input), CPU used over 10 s while stopped, and the size of
orvel3.exe. Prints ratios; asserts nothing about time."""
import os
import statistics
import sys
import time

from wine_harness import Wine

ROUNDS = 7
AIM_BYTES = 300 * 1024


def cpu_seconds(pid: int) -> float:
    """User and system time of a Linux process (Wine runs each Windows process as one)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def idle_cpu_ms(wine: Wine, program, seconds: float = 10.0) -> float:
    proc = wine.start(program)
    try:
        time.sleep(5)  # started, painted and settled
        before = cpu_seconds(proc.pid)
        time.sleep(seconds)
        return 1000 * (cpu_seconds(proc.pid) - before)
    finally:
        wine.stop(proc)


def figure(wine: Wine, *args: str) -> float:
    r = wine.run(wine.exe("bench_window_probe.exe"), *args, timeout=120)
    for line in r.stdout.splitlines():
        key, _, value = line.partition(" ")
        if key in ("startup_ms", "idle_cpu_ms"):
            return float(value)
    raise RuntimeError(f"probe {' '.join(args)} failed ({r.returncode}): {r.stdout} {r.stderr}")


with Wine("bench-window") as wine:
    player, empty = wine.winpath(wine.exe("orvel3.exe")), wine.winpath(wine.exe("bench_window_floor.exe"))
    figure(wine, "startup", empty)  # warm the session and the file cache for both
    figure(wine, "startup", player)
    starts = {"player": [], "empty": []}
    for _ in range(ROUNDS):  # interleaved, so drifts of the machine fall on both alike
        starts["empty"].append(figure(wine, "startup", empty))
        starts["player"].append(figure(wine, "startup", player))
    p, e = statistics.median(starts["player"]), statistics.median(starts["empty"])
    print(f"window startup to first paint ({wine.arch} build): orvel3 {p:.1f} ms, empty window {e:.1f} ms "
          f"(median of {ROUNDS}); ratio {p / e:.2f}")

    idle_player = idle_cpu_ms(wine, wine.exe("orvel3.exe"))
    idle_empty = idle_cpu_ms(wine, wine.exe("bench_window_floor.exe"))
    print(f"window idle CPU over 10 s while stopped: orvel3 {idle_player:.1f} ms, empty window {idle_empty:.1f} ms; "
          f"ratio {(idle_player + 10) / (idle_empty + 10):.2f} (one clock tick, 10 ms, added to both)")

    size = wine.exe("orvel3.exe").stat().st_size
    floor = wine.exe("bench_window_floor.exe").stat().st_size
    print(f"window orvel3.exe size ({wine.arch}): {size} bytes; ratio to the empty window {size / floor:.2f}, "
          f"to the 300 KB aim {size / AIM_BYTES:.2f}")
sys.exit(0)
