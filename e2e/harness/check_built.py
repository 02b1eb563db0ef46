"""Fails, naming what is missing, when the build the Wine tests will run lacks a program they need."""
import sys

from wine_harness import built_programs, choose_arch

arch = choose_arch()
folder = built_programs(arch)
missing = [name for name in sys.argv[1:] if not (folder / name).is_file()]
if missing:
    print(f"e2e: {folder} lacks {', '.join(missing)}: build the {arch} preset first "
          f"(cmake --preset {arch} && cmake --build --preset {arch})")
    sys.exit(1)
print(f"e2e: the {arch} build in {folder} has {', '.join(sys.argv[1:])}")
