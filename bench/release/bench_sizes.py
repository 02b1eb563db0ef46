"""The size of every shipped file, per build: the file, its larger sections, and the aim where
one is set. Read from the built files, as the package takes them; asserts nothing."""
from __future__ import annotations

import os
import struct
import sys
from pathlib import Path

# What the package ships, by its place in the zip; the decoder libraries come from the
# build's third-party list (those with a file of their own).
PROGRAMS = {"player/orvel3.exe": "orvel3.exe", "player/dralvex.dll": "dralvex.dll",
            "plugin/finchplug.dll": "finchplug.dll", "setup/setup.exe": "setup.exe"}
AIMS = {"orvel3.exe": 300 * 1024, "finchplug.dll": 200 * 1024}
SHOWN = [".text", ".rdata", ".data", "unwind", ".rsrc", ".reloc"]
# Unwind tables: DWARF frames on win32, the table of functions and their unwind codes on win64.
UNWIND = (".eh_frame", ".eh_fram", ".pdata", ".xdata")
LINKED = "linked into dralvex.dll"


def sections(data: bytes) -> dict[str, int]:
    """Raw size of each section; a long name (/N) is read from the COFF string table."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    count, = struct.unpack_from("<H", data, pe + 6)
    symbols, nsymbols = struct.unpack_from("<II", data, pe + 12)
    optional, = struct.unpack_from("<H", data, pe + 20)
    table = pe + 24 + optional
    strings = symbols + 18 * nsymbols
    out: dict[str, int] = {}
    for i in range(count):
        raw = data[table + 40 * i: table + 40 * i + 8].rstrip(b"\0").decode("ascii", "replace")
        if raw.startswith("/") and raw[1:].isdigit() and symbols:
            at = strings + int(raw[1:])
            raw = data[at: data.index(b"\0", at)].decode("ascii", "replace")
        size, = struct.unpack_from("<I", data, table + 40 * i + 16)
        out[raw] = out.get(raw, 0) + size
    return out


def shipped(arch: str, build: Path) -> list[tuple[str, Path]]:
    files = [(place, build / "bin" / name) for place, name in PROGRAMS.items()]
    # The win32 package carries the win64 plug-in too, for 64-bit script hosts.
    other = os.environ.get("ORVEL_WIN64_DIR")
    if arch == "win32" and other:
        files.append(("plugin/x64/finchplug.dll", Path(other) / "bin" / "finchplug.dll"))
    listing = build / "third-party.tsv"
    if listing.exists():
        for line in listing.read_text().splitlines()[1:]:
            fields = line.split("\t")
            if len(fields) >= 6 and fields[5] and fields[5] != LINKED:
                files.append((f"player/{fields[5]}", build / "bin" / fields[5]))
    return files


def table(arch: str, build: Path) -> None:
    print(f"[{arch}] shipped files (bytes; sections as stored in the file):")
    print(f"  {'file':24} {'bytes':>9} {'KB':>6}  " + " ".join(f"{s:>9}" for s in SHOWN) + "  other     aim")
    total = 0
    for place, path in shipped(arch, build):
        if not path.exists():
            print(f"  {place:24} not built")
            continue
        data = path.read_bytes()
        total += len(data)
        parts = sections(data)
        # (".eh_fram": a stripped image keeps a long name cut to eight characters.)
        parts["unwind"] = sum(parts.pop(k, 0) for k in UNWIND)
        other = sum(v for k, v in parts.items() if k not in SHOWN)
        # The aims are the 32-bit files'.
        aim = AIMS.get(path.name) if arch == "win32" and "/x64/" not in place else None
        aim_text = f"{len(data) / aim:.2f} of {aim // 1024} KB" if aim else ""
        print(f"  {place:24} {len(data):9d} {len(data) / 1024:6.0f}  " +
              " ".join(f"{parts.get(s, 0):9d}" for s in SHOWN) + f"  {other:6d}  {aim_text}")
    print(f"  {'all shipped files':24} {total:9d} {total / 1024:6.0f}")


found = False
for arch in ("win32", "win64"):
    folder = os.environ.get(f"ORVEL_{arch.upper()}_DIR")
    if folder and (Path(folder) / "bin").is_dir():
        table(arch, Path(folder))
        found = True
if not found:
    print("no Windows build to measure (ORVEL_WIN32_DIR / ORVEL_WIN64_DIR)")
sys.exit(0)
