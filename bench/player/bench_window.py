"""The player window against an empty Win32 window under the same Wine, in one run: start-up to
a painted window that answers, and CPU used over 10 s while stopped. Prints medians, their
spread and which build ran; asserts nothing about time. (The sizes: bench/release.)"""
import os
import statistics
import sys
import time

from wine_harness import Wine, can_run_32bit

ROUNDS = 9
# After a program with a notification icon ends, Wine takes about 2 s to remove the icon and
# holds new windows back meanwhile: each start waits until the last program is gone and this long.
SETTLE_S = 4.0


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
        time.sleep(SETTLE_S)


def startup_ms(wine: Wine, program: str) -> float:
    """One start, timed by the probe inside Wine; it returns once the program is gone."""
    r = wine.run(wine.exe("bench_window_probe.exe"), "startup", program, timeout=120)
    time.sleep(SETTLE_S)
    for line in r.stdout.splitlines():
        key, _, value = line.partition(" ")
        if key == "startup_ms":
            return float(value)
    raise RuntimeError(f"probe of {program} failed ({r.returncode}): {r.stdout} {r.stderr}")


def spread(values: list[float]) -> str:
    q = statistics.quantiles(values, n=4)
    return f"quartiles {q[0]:.1f}-{q[2]:.1f}, range {min(values):.1f}-{max(values):.1f}"


with Wine("bench-window") as wine:
    build = f"{wine.arch} build under {wine.loader.name}"
    if wine.arch == "win64" and not can_run_32bit():
        build += " (this machine cannot run 32-bit code; the shipped build is win32)"
    player, empty = wine.winpath(wine.exe("orvel3.exe")), wine.winpath(wine.exe("bench_window_floor.exe"))
    time.sleep(SETTLE_S)
    startup_ms(wine, empty)  # warm the session and the file cache for both
    startup_ms(wine, player)
    starts = {"player": [], "empty": []}
    for _ in range(ROUNDS):  # interleaved, so drifts of the machine fall on both alike
        starts["empty"].append(startup_ms(wine, empty))
        starts["player"].append(startup_ms(wine, player))
    p, e = statistics.median(starts["player"]), statistics.median(starts["empty"])
    print(f"window start-up to a painted window that answers a sent message ({build}), "
          f"medians of {ROUNDS}, {SETTLE_S:.0f} s settle before each start:")
    print(f"  orvel3 {p:.1f} ms ({spread(starts['player'])})")
    print(f"  empty window (floor) {e:.1f} ms ({spread(starts['empty'])})")
    print(f"  ratio {p / e:.2f} (aim <= 1.3)")

    idle_player = idle_cpu_ms(wine, wine.exe("orvel3.exe"))
    idle_empty = idle_cpu_ms(wine, wine.exe("bench_window_floor.exe"))
    print(f"window idle CPU over 10 s while stopped ({build}): orvel3 {idle_player:.1f} ms, empty window "
          f"{idle_empty:.1f} ms; ratio {(idle_player + 10) / (idle_empty + 10):.2f} (one clock tick, 10 ms, added to both)")
sys.exit(0)
