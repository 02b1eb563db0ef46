"""The download as a user gets it: builds the package of both builds and checks what is in each
zip without running it (entries, machine, stripped, version resources, licences); then unzips the
one this machine runs into a fresh Wine prefix's C: drive and uses every program from there (a
module heard from the player, the plug-in registered and driven from a script by the guide's
example, the launcher started); and last drives the 32-bit package's 64-bit plug-in from the
64-bit script host, beside the 32-bit one where this machine runs 32-bit code."""
import os
import re
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

from wine_harness import Check, Wine, can_run_32bit, choose_arch

SOURCE = Path(__file__).resolve().parents[1]
sys.path[:0] = [str(SOURCE / "release"), str(SOURCE / "cmake"), str(SOURCE / "player" / "win32" / "tests"),
                str(SOURCE / "player" / "res")]
from third_party import LINKED, read_list  # noqa: E402
from pe_file import PeError, PeFile  # noqa: E402
from pe_version import version_numbers  # noqa: E402
from player_harness import CAPTION, start_player, wait_until  # noqa: E402
from make_demo import write_module  # noqa: E402

check = Check()
LOUD = 0.02
ARCHES = ("win32", "win64")
MACHINE = {"win32": "i386", "win64": "amd64"}
X64_PLUGIN = "plugin/x64/finchplug.dll"
EXAMPLE = re.compile(r"^---- example\.vbs ----\r?\n(.*?)^---- end of example\.vbs ----", re.S | re.M)


def build_tree(arch: str) -> Path:
    return Path(os.environ[f"ORVEL_{arch.upper()}_DIR"]).resolve()


def version_text(build: Path, name: str = "ORVEL_RELEASE_TEXT") -> str:
    for line in (build / "generated" / "orvel_version.h").read_text().splitlines():
        if line.startswith(f"#define {name} "):
            return line.split(None, 2)[2].strip('"')
    raise KeyError(f"{name} is not in {build}'s version header")


def example_output(game: str) -> list[str]:
    """What the guide's example host prints when run from `game`."""
    return [f"gamepath() -> {game}", 'fileexist("plugin\\finchplug.dll") -> 1', "f[1] = finchplug.dll",
            'filelist("f", "plugin", "*.dll") -> 1', "debug: FileExist() requires ONE data element-- fileexist()",
            "fileexist() -> 0"]


def build_package(arch: str) -> tuple[Path, dict[str, bytes], list[dict]] | None:
    """Builds `arch`'s package and checks what the zip holds, without running anything."""
    build = build_tree(arch)
    if not (build / "generated" / "orvel_version.h").is_file():
        check.that(False, f"the {arch} build is there to package (cmake --preset {arch} && cmake --build --preset {arch})")
        return None
    version, plugin_version = version_text(build), version_text(build, "FINCHPLUG_PLUGIN_VERSION")
    check.that(re.fullmatch(r"\d+\.\d+\.\d+", version) is not None, f"{arch}: the build states the release's version ({version!r})")
    package = build / f"orvel3-{version}-{arch}.zip"
    package.unlink(missing_ok=True)
    r = subprocess.run(["cmake", "--build", str(build), "--target", "package"], capture_output=True, text=True,
                       timeout=1800, check=False)
    check.equal(r.returncode, 0, f"{arch}: the package target builds" + ("" if r.returncode == 0 else "\n" + r.stdout[-3000:] + r.stderr[-2000:]))
    if not check.that(package.is_file(), f"{arch}: it writes {package.name}"):
        return None

    # Exactly the shipped files: each program, every decoder the build's list names, the notes.
    libraries = read_list(build / "third-party.tsv")
    decoders = {lib["shipped"] for lib in libraries if lib["shipped"] != LINKED}
    expected = {"README.txt", "player/orvel3.exe", "player/dralvex.dll", "plugin/finchplug.dll", "plugin/README.txt",
                "setup/setup.exe", "setup/setup.inf", "licenses/LICENSE.txt", "licenses/third-party.txt"}
    if arch == "win32":
        expected.add(X64_PLUGIN)
    expected |= {f"player/{name}" for name in decoders}
    expected |= {f"licenses/{lib['library']}.txt" for lib in libraries}
    with zipfile.ZipFile(package) as z:
        entries = {n for n in z.namelist() if not n.endswith("/")}
        check.equal(sorted(entries - expected), [], f"{arch}: nothing extra in the zip")
        check.equal(sorted(expected - entries), [], f"{arch}: nothing missing from the zip")
        check.that(len(libraries) >= 2 and "libxmp.dll" in decoders,
                   f"{arch}: the third-party list names the decoders ({', '.join(sorted(decoders))})")
        files = {n: z.read(n) for n in entries}

    # Each program for its machine, stripped, with its version numbers as Windows reads them.
    wanted = {"player/orvel3.exe": version + ".0", "player/dralvex.dll": version + ".0", "setup/setup.exe": version + ".0",
              "plugin/finchplug.dll": plugin_version + ".0", X64_PLUGIN: plugin_version + ".0"}
    # A decoder's own numbers: from its Debian source where the library brings none of its own.
    wanted |= {f"player/{lib['shipped']}": f"{version_numbers(lib['version'])[0]}."
               for lib in libraries if lib["shipped"] != LINKED}
    for name, data in sorted(files.items()):
        if name.endswith((".exe", ".dll")):
            try:
                pe = PeFile(data)
            except PeError as e:
                check.that(False, f"{arch}: {name} reads as a PE file ({e})")
                continue
            machine = "amd64" if name == X64_PLUGIN else MACHINE[arch]
            check.equal(pe.arch, machine, f"{arch}: {name} is for {machine}")
            check.equal(pe.debug_faults(), [], f"{arch}: {name} is stripped (sections {', '.join(pe.section_names())})")
            got, want = pe.file_version() or "", wanted.get(name, "?")
            check.that(got == want or (want.endswith(".") and got.startswith(want)),
                       f"{arch}: {name} carries its version numbers ({got!r}, want {want!r})")
        elif name.endswith((".txt", ".inf")):
            check.that(data.strip() and data.count(b"\n") == data.count(b"\r\n"), f"{arch}: {name}: text with CRLF line ends")
    readme = files.get("README.txt", b"").decode("utf-8", "replace")
    for text in (version, "regsvr32 /u finchplug.dll", "System32\\regsvr32 x64\\finchplug.dll", "SysWOW64\\regsvr32",
                 "plugin\\README.txt", "setup.inf", "runtime-setup.exe", "phase2.exe", "MIT"):
        check.that(text in readme, f"{arch}: README.txt names {text!r}")
    guide = files.get("plugin/README.txt", b"").decode("utf-8", "replace")
    for text in ("pathfinch(", "filelist(", "fileexist(", "direxist(", "gamepath(", "getfilename(", "p[0]", "f[1]",
                 "CBSetString", "CBDebugMessage", "JScript", "*.txt", "x64\\finchplug.dll"):
        check.that(text in guide, f"{arch}: plugin/README.txt speaks of {text!r}")
    check.that(EXAMPLE.search(guide) is not None, f"{arch}: plugin/README.txt holds the example host script")

    # The licence notes: every file they name is there and not empty, every shipped library has one
    # with its exact Debian source version.
    notes = files.get("licenses/third-party.txt", b"").decode("utf-8", "replace")
    named = set(re.findall(r"Licence:\s+licenses\\(\S+)", notes))
    check.that(named and all(files.get(f"licenses/{n}", b"").strip() for n in named),
               f"{arch}: every licence file the notes name is in licenses/ and not empty ({', '.join(sorted(named))})")
    check.that(files.get("licenses/LICENSE.txt", b"").strip() == (SOURCE / "LICENSE").read_bytes().replace(b"\n", b"\r\n").strip(),
               f"{arch}: licenses/LICENSE.txt is the project's own licence")
    for lib in libraries:
        check.that(f"{lib['library']}.txt" in named, f"{arch}: {lib['library']} has its licence named in the notes")
        check.that(f"Debian source:     {lib['package']} {lib['version']}" in notes, f"{arch}: the notes give {lib['library']}'s source version")
        check.that(f"apt-get source {lib['package']}={lib['version']}" in notes, f"{arch}: the notes say how to get {lib['library']}'s source")
    for dll in decoders:
        check.that(f"Shipped as:        player\\{dll}" in notes, f"{arch}: the notes cover player\\{dll}")
    return package, files, libraries


def unpack(wine: Wine, package: Path) -> Path:
    """The zip on the prefix's C: drive as C:\\Zorvak3, with the guide's example beside it."""
    home = wine.prefix / "drive_c" / "Zorvak3"
    with zipfile.ZipFile(package) as z:
        z.extractall(home)
        guide = z.read("plugin/README.txt").decode("utf-8")
    found = EXAMPLE.search(guide)
    (home / "example.vbs").write_text(found.group(1) if found else "", newline="")
    return home


def run_example(wine: Wine, cscript: str, what: str, game: str | None = "C:\\Zorvak3") -> None:
    """The example from C:\\Zorvak3, answering for `game` (None: the class is not registered, so
    the script stops at CreateObject and prints nothing)."""
    r = wine.run(cscript, "//nologo", "C:\\Zorvak3\\example.vbs", cwd=wine.prefix / "drive_c" / "Zorvak3", timeout=120)
    check.equal([l.rstrip() for l in r.stdout.splitlines() if l.strip()], example_output(game) if game else [],
                f"the guide's example host, run by {what}, prints what the guide says")


built = {arch: build_package(arch) for arch in ARCHES}
runs = choose_arch()
if not built[runs]:
    check.done()
package, files, libraries = built[runs]

wine = Wine("package")
# A prefix of its own, made afresh: nothing registered or copied into it before the zip is.
wine.prefix = wine.work / f"prefix-package-{wine.arch}"
shutil.rmtree(wine.prefix, ignore_errors=True)
with wine:
    version, plugin_version = wine.version_text(), wine.version_text("FINCHPLUG_PLUGIN_VERSION")
    home = unpack(wine, package)
    windows = "C:\\Zorvak3"

    # Version information, as Windows reads it; the plug-in keeps its interface version.
    wanted = {"player/orvel3.exe": version + ".0", "player/dralvex.dll": version + ".0", "setup/setup.exe": version + ".0",
              "plugin/finchplug.dll": plugin_version + ".0"}
    if wine.arch == "win32":
        wanted[X64_PLUGIN] = plugin_version + ".0"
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
    run_example(wine, "cscript", f"the {wine.arch} script host")
    # What the guide says of two games that register their own copies: the last one serves both,
    # with its own game folder, and unregistering it leaves neither registered.
    other = wine.prefix / "drive_c" / "GameB" / "plugin"
    other.mkdir(parents=True)
    shutil.copy(home / "plugin" / "finchplug.dll", other / "finchplug.dll")
    check.equal(wine.run("regsvr32", "/s", "C:\\GameB\\plugin\\finchplug.dll", timeout=120).returncode, 0,
                "a second game registers its own copy")
    run_example(wine, "cscript", "the first game's script after the second game registered", game="C:\\GameB")
    check.equal(wine.run("regsvr32", "/s", "/u", "C:\\GameB\\plugin\\finchplug.dll", timeout=120).returncode, 0,
                "the second game unregisters its copy")
    run_example(wine, "cscript", "the first game's script after the second game unregistered", game=None)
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

# The 64-bit plug-in of the 32-bit package, from the 64-bit script host in a 64-bit prefix (which
# every machine runs); beside it the 32-bit one from the 32-bit host, where 32-bit code runs.
if built["win32"]:
    wine = Wine("package-x64", display=False, arch="win64")
    wine.prefix = wine.work / "prefix-package-x64"
    shutil.rmtree(wine.prefix, ignore_errors=True)
    with wine:
        unpack(wine, built["win32"][0])
        system32, syswow64 = "C:\\windows\\system32", "C:\\windows\\syswow64"
        x64 = "C:\\Zorvak3\\plugin\\x64\\finchplug.dll"
        check.equal(wine.run(f"{system32}\\regsvr32.exe", "/s", x64, timeout=120).returncode, 0,
                    "the 64-bit regsvr32 registers plugin\\x64\\finchplug.dll")
        run_example(wine, f"{system32}\\cscript.exe", "the 64-bit script host with plugin\\x64\\finchplug.dll")
        both = can_run_32bit()
        if both:
            x86 = "C:\\Zorvak3\\plugin\\finchplug.dll"
            check.equal(wine.run(f"{syswow64}\\regsvr32.exe", "/s", x86, timeout=120).returncode, 0,
                        "the 32-bit regsvr32 registers plugin\\finchplug.dll beside it")
            run_example(wine, f"{syswow64}\\cscript.exe", "the 32-bit script host, both registered")
            run_example(wine, f"{system32}\\cscript.exe", "the 64-bit script host, both registered")
            check.equal(wine.run(f"{syswow64}\\regsvr32.exe", "/s", "/u", x86, timeout=120).returncode, 0,
                        "the 32-bit regsvr32 /u unregisters plugin\\finchplug.dll")
        else:
            print("package: this machine runs no 32-bit code; the win32 package was checked without running it",
                  flush=True)
        check.equal(wine.run(f"{system32}\\regsvr32.exe", "/s", "/u", x64, timeout=120).returncode, 0,
                    "the 64-bit regsvr32 /u unregisters plugin\\x64\\finchplug.dll")
check.done()
