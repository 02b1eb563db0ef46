"""finchplug.dll through COM against its floors, under Wine, measured in one run:
- one `fileexist` via Kavlen_Execute against the same number of bare late-bound callbacks (six)
  plus one GetFileAttributesW;
- `filelist` over 10,000 files against a bare FindFirstFileW enumeration of the same folder;
- the DLL's size against the 200 KB it aims at.
Each figure is the median of ROUNDS interleaved runs, with its spread, on the build that ran.
Prints ratios; asserts nothing about time."""
import os
import statistics
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "plugin" / "win32" / "tests"))
from finch_e2e import game_folder, regsvr32, run_engine  # noqa: E402
from wine_harness import Wine, can_run_32bit  # noqa: E402

EXISTS_RUNS = 2000
LIST_RUNS = 5
FILES = 10_000
ROUNDS = 7


def seconds(section: list[str]) -> float:
    for line in section:
        if line.startswith("seconds "):
            return float(line.split()[1])
    raise SystemExit(f"no timing in {section}")


with Wine("bench-com", display=False) as wine:
    game = game_folder(wine)
    dll = game / "plugin" / "finchplug.dll"
    (game / "data").mkdir()
    (game / "data" / "x.txt").write_text("x")
    many = game / "many"
    many.mkdir()
    for i in range(FILES):
        (many / f"file{i:05d}.dat").write_bytes(b"")
    if regsvr32(wine, dll) != 0:
        raise SystemExit("regsvr32 failed")
    target = wine.winpath(game / "data" / "x.txt")
    exists = [f'bench-exists {EXISTS_RUNS} fileexist("data\\x.txt")', f"bench-floor {EXISTS_RUNS} {target}",
              f"bench-query {EXISTS_RUNS} fileexist"]
    listing = [f'bench-list {LIST_RUNS} filelist("v", "many")', f"bench-list-floor {LIST_RUNS} {wine.winpath(many)}"]
    warm = ['bench-exists 20 fileexist("data\\x.txt")', f"bench-floor 20 {target}", "bench-query 20 fileexist",
            'bench-list 1 filelist("v", "many")', f"bench-list-floor 1 {wine.winpath(many)}"]
    script = ["new", "callbacks", *warm, *(exists * ROUNDS), *(listing * ROUNDS), "release"]
    got, _ = run_engine(wine, script, "bench", cwd=game, timeout=1200, program="finch_bench.exe")
    timed = [seconds(o) for a, o in got if a.startswith("bench")][len(warm):]  # the first runs only warm up
    pairs = list(zip(timed[0:3 * ROUNDS:3], timed[1:3 * ROUNDS:3]))
    queries = timed[2:3 * ROUNDS:3]
    list_pairs = list(zip(timed[3 * ROUNDS::2], timed[3 * ROUNDS + 1::2]))
    regsvr32(wine, dll, unregister=True)

    build = f"{wine.arch} build under {wine.loader.name}"
    if wine.arch == "win64" and not can_run_32bit():
        build += ", this machine cannot run 32-bit code"

    def figure(name: str, floor_name: str, rows: list[tuple[float, float]], unit: float, unit_name: str, aim: str):
        ratios = [a / b for a, b in rows]
        ours, floor = statistics.median(a for a, _ in rows) * unit, statistics.median(b for _, b in rows) * unit
        print(f"[{build}] {name}: {ours:.1f} {unit_name}; floor ({floor_name}): {floor:.1f} {unit_name}; ratio "
              f"{statistics.median(ratios):.2f} (median of {ROUNDS} rounds, range {min(ratios):.2f}-{max(ratios):.2f}; "
              f"{aim})")

    figure("fileexist through COM", "6 bare IDispatch callbacks + GetFileAttributesW", pairs, 1e6 / EXISTS_RUNS,
           "us/call", "aim <= 1.5")
    # Where a call's time goes beyond the floor: the way in alone, for a member that does nothing.
    print(f"[{build}]   of which the way in (GetIDsOfNames, Invoke through the type information, a BSTR in): "
          f"{statistics.median(queries) * 1e6 / EXISTS_RUNS:.1f} us/call (Kavlen_Query)")
    figure(f"filelist of {FILES} files", "FindFirstFileW enumeration", list_pairs, 1e3 / LIST_RUNS, "ms/call",
           "aim <= 2")
    for arch in ("win32", "win64"):
        built = Path(os.environ.get(f"ORVEL_{arch.upper()}_DIR", "")) / "bin" / "finchplug.dll"
        if built.exists():
            size = built.stat().st_size
            print(f"[{arch}] finchplug.dll: {size / 1024:.0f} KB; ratio to the 200 KB aim {size / (200 * 1024):.2f}")
