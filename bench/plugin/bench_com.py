"""finchplug.dll through COM against its floors, under Wine, measured in one run:
- one `fileexist` via Kavlen_Execute against the same number of bare late-bound callbacks (six)
  plus one GetFileAttributesW;
- `filelist` over 10,000 files against a bare FindFirstFileW enumeration of the same folder;
- the DLL's size against the 200 KB it aims at.
Prints ratios; asserts nothing about time."""
import os
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "plugin" / "win32" / "tests"))
from finch_e2e import game_folder, regsvr32, run_engine  # noqa: E402
from wine_harness import Wine  # noqa: E402

EXISTS_RUNS = 2000
LIST_RUNS = 5
FILES = 10_000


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
    script = ["new", "callbacks",
              f'bench-exists 20 fileexist("data\\x.txt")', f"bench-floor 20 {wine.winpath(game / 'data' / 'x.txt')}",
              f'bench-exists {EXISTS_RUNS} fileexist("data\\x.txt")',
              f"bench-floor {EXISTS_RUNS} {wine.winpath(game / 'data' / 'x.txt')}",
              f'bench-list 1 filelist("v", "many")', f"bench-list-floor 1 {wine.winpath(many)}",
              f'bench-list {LIST_RUNS} filelist("v", "many")', f"bench-list-floor {LIST_RUNS} {wine.winpath(many)}",
              "release"]
    got, _ = run_engine(wine, script, "bench", cwd=game, timeout=1200, program="finch_bench.exe")
    timed = [(a, o) for a, o in got if a.startswith("bench")][4:]  # the first four only warm up
    exists, exists_floor, listing, listing_floor = (seconds(o) for _, o in timed)
    regsvr32(wine, dll, unregister=True)

    per = lambda s, n: s / n * 1e6  # noqa: E731
    print(f"[{wine.arch}] fileexist through COM: {per(exists, EXISTS_RUNS):.1f} us/call; "
          f"floor (6 bare IDispatch callbacks + GetFileAttributesW): {per(exists_floor, EXISTS_RUNS):.1f} us; "
          f"ratio {exists / exists_floor:.2f} (aim <= 1.5)")
    print(f"[{wine.arch}] filelist of {FILES} files: {listing / LIST_RUNS * 1e3:.1f} ms/call; "
          f"floor (FindFirstFileW enumeration): {listing_floor / LIST_RUNS * 1e3:.1f} ms; "
          f"ratio {listing / listing_floor:.2f} (aim <= 2)")
    for arch in ("win32", "win64"):
        built = Path(os.environ.get(f"ORVEL_{arch.upper()}_DIR", "")) / "bin" / "finchplug.dll"
        if built.exists():
            size = built.stat().st_size
            print(f"[{arch}] finchplug.dll: {size / 1024:.0f} KB; ratio to the 200 KB aim {size / (200 * 1024):.2f}")
