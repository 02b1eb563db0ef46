"""The download as a user gets it: builds the package, checks what is in the zip, unzips it into a
fresh Wine prefix's C: drive and uses every program from there (a module heard from the player,
the plug-in registered and created by ProgID from a script, the launcher started)."""
import re
import shutil
import struct
import subprocess
import sys
import zipfile
from pathlib import Path

from wine_harness import Check, Wine

SOURCE = Path(__file__).resolve().parents[1]
sys.path[:0] = [str(SOURCE / "release"), str(SOURCE / "cmake"), str(SOURCE / "player" / "win32" / "tests"),
                str(SOURCE / "player" / "res")]
from third_party import LINKED, read_list  # noqa: E402
from pe_version import version_numbers  # noqa: E402
from player_harness import CAPTION, start_player, wait_until  # noqa: E402
from make_demo import write_module  # noqa: E402

check = Check()
LOUD = 0.02


def pe_faults(data: bytes) -> list[str]:
    """What keeps a PE file from counting as stripped: a COFF symbol table or debug sections."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        return ["not a PE file"]
    sections, symbols_at, symbols, optional_size = struct.unpack_from("<2xH4xIIH", data, pe + 4)
    faults = [f"a symbol table of {symbols} symbols"] if symbols_at or symbols else []
    table = pe + 24 + optional_size
    for i in range(sections):
        name = data[table + 40 * i: table + 40 * i + 8].rstrip(b"\0").decode("latin-1")
        # Long names ("/4") live in the symbol string table: only debug sections get them here.
        if name.startswith((".debug", "/")):
            faults.append(f"section {name}")
    return faults


wine = Wine("package")
# A prefix of its own, made afresh: nothing registered or copied into it before the zip is.
wine.prefix = wine.work / f"prefix-package-{wine.arch}"
shutil.rmtree(wine.prefix, ignore_errors=True)
with wine:
    build = wine.bin.parent
    version, plugin_version = wine.version_text(), wine.version_text("FINCHPLUG_PLUGIN_VERSION")
    check.that(re.fullmatch(r"\d+\.\d+\.\d+", version) is not None, f"the build states the release's version ({version!r})")
    package = build / f"orvel3-{version}-{wine.arch}.zip"
    package.unlink(missing_ok=True)
    r = subprocess.run(["cmake", "--build", str(build), "--target", "package"], capture_output=True, text=True,
                       timeout=1800, check=False)
    check.equal(r.returncode, 0, "the package target builds" + ("" if r.returncode == 0 else "\n" + r.stdout[-3000:] + r.stderr[-2000:]))
    check.that(package.is_file(), f"it writes {package.name}")
    if not package.is_file():
        check.done()

    # Exactly the shipped files: each program, every decoder the build's list names, the notes.
    libraries = read_list(build / "third-party.tsv")
    decoders = {lib["shipped"] for lib in libraries if lib["shipped"] != LINKED}
    expected = {"README.txt", "player/orvel3.exe", "player/dralvex.dll", "plugin/finchplug.dll",
                "setup/setup.exe", "setup/setup.inf", "licenses/LICENSE.txt", "licenses/third-party.txt"}
    expected |= {f"player/{name}" for name in decoders}
    expected |= {f"licenses/{lib['library']}.txt" for lib in libraries}
    with zipfile.ZipFile(package) as z:
        entries = {n for n in z.namelist() if not n.endswith("/")}
        check.equal(sorted(entries - expected), [], "nothing extra in the zip")
        check.equal(sorted(expected - entries), [], "nothing missing from the zip")
        check.that(len(libraries) >= 2 and "libxmp.dll" in decoders,
                   f"the third-party list names the decoders ({', '.join(sorted(decoders))})")
        files = {n: z.read(n) for n in entries}

    for name, data in sorted(files.items()):
        if name.endswith((".exe", ".dll")):
            check.equal(pe_faults(data), [], f"{name} is stripped")
        elif name.endswith((".txt", ".inf")):
            check.that(data.strip() and data.count(b"\n") == data.count(b"\r\n"), f"{name}: text with CRLF line ends")
    readme = files.get("README.txt", b"").decode("utf-8", "replace")
    for text in (version, "regsvr32 /u finchplug.dll", "setup.inf", "runtime-setup.exe", "phase2.exe", "MIT"):
        check.that(text in readme, f"README.txt names {text!r}")

    # The licence notes: every file they name is there and not empty, every shipped library has one
    # with its exact Debian source version.
    notes = files.get("licenses/third-party.txt", b"").decode("utf-8", "replace")
    named = set(re.findall(r"Licence:\s+licenses\\(\S+)", notes))
    check.that(named and all(files.get(f"licenses/{n}", b"").strip() for n in named),
               f"every licence file the notes name is in licenses/ and not empty ({', '.join(sorted(named))})")
    check.that(files.get("licenses/LICENSE.txt", b"").strip() == (SOURCE / "LICENSE").read_bytes().replace(b"\n", b"\r\n").strip(),
               "licenses/LICENSE.txt is the project's own licence")
    for lib in libraries:
        check.that(f"{lib['library']}.txt" in named, f"{lib['library']} has its licence named in the notes")
        check.that(f"Debian source:     {lib['package']} {lib['version']}" in notes, f"the notes give {lib['library']}'s source version")
        check.that(f"apt-get source {lib['package']}={lib['version']}" in notes, f"the notes say how to get {lib['library']}'s source")
    for dll in decoders:
        check.that(f"Shipped as:        player\\{dll}" in notes, f"the notes cover player\\{dll}")

    # The zip unpacked on the fresh prefix's C: drive, as a user would.
    home = wine.prefix / "drive_c" / "Zorvak3"
    with zipfile.ZipFile(package) as z:
        z.extractall(home)
    windows = "C:\\Zorvak3"

    # Version information, as Windows reads it; the plug-in keeps its interface version.
    wanted = {"player/orvel3.exe": version + ".0", "player/dralvex.dll": version + ".0", "setup/setup.exe": version + ".0",
              "plugin/finchplug.dll": plugin_version + ".0"}
    # A decoder's own numbers: from its Debian source where the library brings none of its own.
    wanted |= {f"player/{lib['shipped']}": f"{version_numbers(lib['version'])[0]}."
               for lib in libraries if lib["shipped"] != LINKED}
    script = ['Set fso = CreateObject("Scripting.FileSystemObject")']
    script += [f'WScript.Echo "{n}=" & fso.GetFileVersion("{windows}\\{n.replace("/", chr(92))}")' for n in sorted(wanted)]
    (home / "versions.vbs").write_text("\r\n".join(script) + "\r\n")
    r = wine.run("cscript", "//nologo", f"{windows}\\versions.vbs", timeout=120)
    seen = dict(line.strip().split("=", 1) for line in r.stdout.splitlines() if "=" in line)
    for name, want in sorted(wanted.items()):
        got = seen.get(name, "")
        check.that(got == want or (want.endswith(".") and got.startswith(want)),
                   f"{name} carries its version information ({got!r}, want {want!r})")

    # The player from the package plays a module through the engine and its decoder.
    music = home / "music"
    music.mkdir()
    write_module(music / "tune.mod", orders=12)
    mark = wine.sink_size()
    proc = start_player(wine, check, f"{windows}\\music\\tune.mod", exe=home / "player" / "orvel3.exe",
                        cwd=home / "player")
    check.that(wait_until(lambda: wine.sink_rms(mark) > LOUD, 30),
               f"player\\orvel3.exe plays a module into the sink (rms {wine.sink_rms(mark):.3f})")
    wine.driver("close", "--caption", CAPTION)
    try:
        proc.wait(20)
    except subprocess.TimeoutExpired:
        wine.stop(proc)
        check.that(False, "the player ends when its window is closed")

    # The plug-in: registered from where it was unpacked, created by ProgID from a script client.
    dll = f"{windows}\\plugin\\finchplug.dll"
    check.equal(wine.run("regsvr32", "/s", dll, timeout=120).returncode, 0, "regsvr32 registers plugin\\finchplug.dll")
    (home / "client.vbs").write_text("\r\n".join([
        "On Error Resume Next",
        'Set o = CreateObject("Pathfinch.clsPathfinch")',
        'If Err.Number <> 0 Then WScript.Echo "create failed " & Hex(Err.Number) : WScript.Quit 2',
        'WScript.Echo "version=" & o.Plugin_Version()',
        'WScript.Echo "query=" & o.Kavlen_Query("fileexist")',
        "WScript.Quit 0", ""]))
    r = wine.run("cscript", "//nologo", f"{windows}\\client.vbs", timeout=120)
    check.equal(r.returncode, 0, f"a script creates Pathfinch.clsPathfinch ({r.stdout.strip()})")
    check.that(f"version={plugin_version}" in r.stdout and "query=True" in r.stdout.replace("query=-1", "query=True"),
               "the created object answers")
    check.equal(wine.run("regsvr32", "/s", "/u", dll, timeout=120).returncode, 0, "regsvr32 /u unregisters it")

    # The launcher from its folder: it asks about the sample setup.inf's product; No starts nothing.
    proc = wine.start(home / "setup" / "setup.exe", cwd=home / "setup")
    r = wine.driver("msgbox", "--caption", "Install", "--timeout", "30000", "no")
    sample = (home / "setup" / "setup.inf").read_text().splitlines()[0]
    check.equal(r.stdout.strip(), f"Do you wish to install {sample}?", "setup\\setup.exe asks about the sample's product")
    try:
        check.equal(proc.wait(30), 0, "No: setup.exe exits 0")
    except subprocess.TimeoutExpired:
        wine.stop(proc)
        check.that(False, "setup.exe ends after No")

    # /? from the unzipped folder: the usage box, nothing started, exit 0.
    proc = wine.start(home / "setup" / "setup.exe", "/?", cwd=home / "setup")
    r = wine.driver("box", "--caption", "Setup", "--timeout", "30000", "ok")
    look, _, usage = r.stdout.replace("\r\n", "\n").partition("\n")
    check.equal(look, "buttons=ok icon=information", "setup\\setup.exe /? shows the usage box")
    check.that(usage.startswith("setup [/quiet] [/log FILE] [/?]"), f"the usage is shown: {usage!r}")
    try:
        check.equal(proc.wait(30), 0, "/?: setup.exe exits 0")
    except subprocess.TimeoutExpired:
        wine.stop(proc)
        check.that(False, "setup.exe ends after /?")
check.done()
