"""Launcher benchmark: setup.exe's size in each build against an empty windowed program made with
the same toolchain, flags and resources (icon, version information, manifest), and against the
60 KB it must stay within. Prints ratios; asserts nothing."""
import os
from pathlib import Path

BUDGET = 60 * 1024


def main() -> None:
    for arch in ("win32", "win64"):
        root = os.environ.get(f"ORVEL_{arch.upper()}_DIR")
        if not root:
            continue
        bin_dir = Path(root) / "bin"
        program, empty = bin_dir / "setup.exe", bin_dir / "bench_setup_empty.exe"
        if not (program.exists() and empty.exists()):
            print(f"size ({arch}): not built")
            continue
        size, floor = program.stat().st_size, empty.stat().st_size
        print(f"size ({arch}): setup.exe {size} bytes ({size / 1024:.1f} KB), empty program with the same "
              f"resources {floor} bytes, ratio {size / floor:.2f}; {size / BUDGET:.0%} of the 60 KB budget"
              + ("" if arch == "win32" else " (the budget is for win32)"))


if __name__ == "__main__":
    main()
