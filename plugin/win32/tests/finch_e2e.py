"""Shared pieces of the plug-in's end-to-end tests: a game folder with the DLL in its plugin
subfolder, registration, registry exports, and sessions of the engine stand-in."""
from __future__ import annotations

import re
import shutil
from pathlib import Path

from wine_harness import Wine

IDS = Path(__file__).resolve().parents[1] / "pathfinch_ids.h"


def ids() -> dict[str, str]:
    """CLSID, IID and LIBID as registry text, read from the one header that holds them."""
    text = IDS.read_text()
    found = dict(re.findall(r"#define PATHFINCH_(CLSID|IID|LIBID) ([0-9A-Fa-f-]+)", text))
    return {k: "{" + v.upper() + "}" for k, v in found.items()}


def game_folder(wine: Wine, name: str = "game") -> Path:
    """<out>/<name>/plugin/finchplug.dll, so that the plug-in's game folder is <out>/<name>."""
    game = wine.out / name
    (game / "plugin").mkdir(parents=True)
    shutil.copy(wine.exe("finchplug.dll"), game / "plugin" / "finchplug.dll")
    return game


def regsvr32(wine: Wine, dll: Path, unregister: bool = False, user: bool = False) -> int:
    """Machine-wide, or for the current user only (/n /i:user: DllInstall without DllRegisterServer)."""
    args = ["/s"] + (["/u"] if unregister else []) + (["/n", "/i:user"] if user else []) + [wine.winpath(dll)]
    return wine.run("regsvr32", *args, timeout=120).returncode


def export_classes(wine: Wine, name: str, key: str = "HKEY_CLASSES_ROOT") -> list[str]:
    """A registry key (HKEY_CLASSES_ROOT unless given) as regedit exports it, one entry a line."""
    out = wine.out / f"{name}.reg"
    if out.exists():
        out.unlink()
    wine.run("regedit", "/E", wine.winpath(out), key, timeout=180)
    if not out.exists():
        return []
    raw = out.read_bytes()
    text = raw.decode("utf-16") if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else raw.decode("latin-1")
    return text.splitlines()


def reg_values(lines: list[str], key: str) -> list[str]:
    """The value lines of one exported key, named in full (root included), any case."""
    want = f"[{key}]".lower()
    for i, line in enumerate(lines):
        if line.lower() == want:
            block = []
            for value in lines[i + 1:]:
                if not value.strip():
                    break
                block.append(value)
            return block
    return []


def reg_keys(lines: list[str]) -> set[str]:
    """The names of every exported key, lower-cased."""
    return {line[1:-1].lower() for line in lines if line.startswith("[") and line.endswith("]")}


def sections(lines: list[str]) -> list[tuple[str, list[str]]]:
    """The engine's answer to each action: [(action, lines)], in order."""
    result: list[tuple[str, list[str]]] = []
    for line in lines:
        if line.startswith("> "):
            result.append((line[2:], []))
        elif result:
            result[-1][1].append(line)
    return result


def run_engine(wine: Wine, script: list[str], name: str, cwd: Path | None = None, timeout: float = 120,
               program: str = "finch_engine.exe"):
    """Runs the engine stand-in (or the benchmark's, finch_bench.exe) over `script`; returns
    (sections, every output line)."""
    path = wine.out / f"{name}.script"
    path.write_bytes(("\r\n".join(script) + "\r\n").encode("utf-8"))
    r = wine.run(wine.exe(program), wine.winpath(path), timeout=timeout, cwd=cwd)
    (wine.out / f"{name}.out").write_text(r.stdout + "\n--- stderr\n" + r.stderr)
    lines = r.stdout.splitlines()
    return sections(lines), lines

