"""finchplug.dll from a real late-bound script client: a VBScript under cscript creates the class
by ProgID and serves the callbacks from a VBScript class instance; it runs the paths as Windows
users write them (another drive, server shares either way round, \\\\?\\ forms, forward slashes).
Before that, registration for the current user only (regsvr32 /n /i:user), its removal, and
the exports called by ordinal."""
import shutil
from pathlib import Path

from finch_e2e import export_classes, game_folder, ids, reg_keys, reg_values, regsvr32, run_engine
from wine_harness import Check, Wine

check = Check()
ID = ids()
USER = "HKEY_CURRENT_USER\\Software\\Classes"
MACHINE = "HKEY_LOCAL_MACHINE\\Software\\Classes"
OTHER_CLSID = "{0F0E0D0C-0B0A-0908-0706-050403020100}"

# Another drive and a server share, in place before the prefix's first program reads its drives.
wine = Wine("plugin-vbs", display=False)
wine.ensure_prefix()
sounds = wine.work / "plugin-vbs-sounds"
share = wine.work / "plugin-vbs-share"
for folder in (sounds, share / "music"):
    if folder.exists():
        shutil.rmtree(folder)
    folder.mkdir(parents=True)
for name in ["boom.wav", "CRASH.WAV", "notes.txt"]:
    (sounds / name).write_text(name)
(share / "music" / "song.mid").write_text("song")
links = {wine.prefix / "dosdevices" / "s:": sounds, wine.prefix / "dosdevices" / "unc" / "srv" / "share": share}
for link, target in links.items():
    link.parent.mkdir(parents=True, exist_ok=True)
    if link.is_symlink() or link.exists():
        link.unlink()
    link.symlink_to(target)

try:
    with wine:
        game = game_folder(wine)
        dll = game / "plugin" / "finchplug.dll"
        dllw = wine.winpath(dll)
        (game / "data").mkdir()
        (game / "data" / "a.txt").write_text("a")
        (game / "data" / "b.dat").write_text("b")
        (game / "data" / "sub").mkdir()
        (game / "docs").mkdir()
        for name in ["a.txt", "b.dat", "readme.txt", "c.TXT"]:
            (game / "docs" / name).write_text(name)
        shutil.copy(Path(__file__).with_name("script_client.vbs"), game / "client.vbs")
        clsid_key = f"{USER}\\CLSID\\{ID['CLSID']}".lower()

        # -- per user: everything under HKCU\Software\Classes, nothing machine-wide ----------------
        user_before = export_classes(wine, "user-before", USER)
        machine_before = export_classes(wine, "machine-before", MACHINE)
        check.equal(regsvr32(wine, dll, user=True), 0, "regsvr32 /n /i:user registers")
        user = export_classes(wine, "user", USER)
        check.equal(export_classes(wine, "machine", MACHINE), machine_before, "nothing is written machine-wide")
        inproc = reg_values(user, f"{USER}\\CLSID\\{ID['CLSID']}\\InprocServer32")
        check.that(f'@="{dllw}"'.replace("\\", "\\\\").lower() in [v.lower() for v in inproc],
                   f"the class under HKCU names this DLL as its server: {inproc}")
        check.that('"ThreadingModel"="Apartment"' in inproc, "apartment threading, per user")
        check.equal(reg_values(user, f"{USER}\\Pathfinch.clsPathfinch\\Clsid"), [f'@="{ID["CLSID"]}"'],
                    "the ProgID under HKCU names the class")
        check.equal(reg_values(user, f"{USER}\\CLSID\\{ID['CLSID']}\\ProgID"), ['@="Pathfinch.clsPathfinch"'],
                    "the class under HKCU names its ProgID")
        typelib = reg_values(user, f"{USER}\\TypeLib\\{ID['LIBID']}\\1.0\\409\\{wine.arch}")
        check.that(len(typelib) == 1 and typelib[0].lower() == f'@="{dllw}"'.replace("\\", "\\\\").lower(),
                   f"the type library 1.0 under HKCU is this DLL: {typelib}")
        check.equal(reg_values(user, f"{USER}\\Interface\\{ID['IID']}\\ProxyStubClsid32"),
                    ['@="{00020424-0000-0000-C000-000000000046}"'],
                    "the interface under HKCU goes through the automation marshaller")
        check.equal(regsvr32(wine, dll, unregister=True, user=True), 0, "regsvr32 /u /n /i:user unregisters")
        # Nothing added stays; the user's classes key and its usual parents may, as they were.
        after = reg_keys(export_classes(wine, "user-after", USER))
        check.equal(after - reg_keys(user_before) - {USER.lower()} - {f"{USER}\\{p}".lower() for p in ("CLSID", "TypeLib", "Interface")},
                    set(), "/u /n /i:user leaves no key")
        check.equal([k for k in after if any(i.lower() in k for i in ID.values()) or "pathfinch" in k], [],
                    "/u /n /i:user removes every key of ours")

        # Another server's ProgID stays when ours goes, per user and machine-wide.
        for scope, root, hive in (("per user", "HKCU\\Software\\Classes", USER), ("machine-wide", "HKCR", "HKEY_CLASSES_ROOT")):
            per_user = scope == "per user"
            check.equal(regsvr32(wine, dll, user=per_user), 0, f"registered {scope}")
            wine.run("reg", "add", f"{root}\\Pathfinch.clsPathfinch\\Clsid", "/ve", "/d", OTHER_CLSID, "/f", timeout=60)
            check.equal(regsvr32(wine, dll, unregister=True, user=per_user), 0, f"unregistered {scope}")
            after = export_classes(wine, f"other-progid-{scope[:4]}", hive)
            check.equal(reg_values(after, f"{hive}\\Pathfinch.clsPathfinch\\Clsid"), [f'@="{OTHER_CLSID}"'],
                        f"{scope}: another server's ProgID is left in place")
            check.that(f"{hive}\\CLSID\\{ID['CLSID']}".lower() not in reg_keys(after), f"{scope}: our class is gone")
            wine.run("reg", "delete", f"{root}\\Pathfinch.clsPathfinch", "/f", timeout=60)

        # -- the exports by ordinal; ordinal 3 leaves the class registered machine-wide ----------
        got, _ = run_engine(wine, [f"ordinals {dllw}"], "ordinals")
        check.equal(got[0][1] if got else None,
                    ["ordinal 1 DllCanUnloadNow same", "ordinal 2 DllGetClassObject same", "ordinal 3 DllRegisterServer same",
                     "ordinal 4 DllUnregisterServer same", "ordinal 5 DllInstall same", "ordinal 2 creates 0x00000000",
                     "ordinal 4 answers 0x00000000", "ordinal 3 answers 0x00000000"],
                    "exports 1-5 at their ordinals; a class object, unregistration and registration through them")
        check.that(clsid_key.replace(USER.lower(), "hkey_classes_root") in reg_keys(export_classes(wine, "by-ordinal")),
                   "registration by ordinal 3 wrote the class")

        # -- the script client, with paths as Windows users write them ---------------------------
        gamew = wine.winpath(game)
        one = "\t0\t\t1\t\t"
        zero = "\t0\t\t0\t\t"
        cases = [
            'fileexist("S:\\boom.wav")' + one,
            'fileexist("S:/boom.wav")' + one,
            'fileexist("s:/BOOM.WAV")' + one,
            'direxist("S:\\")' + one,
            'fileexist("\\\\srv\\share\\music\\song.mid")' + one,
            'fileexist("//srv/share/music/song.mid")' + one,
            'direxist("\\\\srv\\share\\music")' + one,
            'fileexist("\\\\?\\S:\\boom.wav")' + one,
            'fileexist("\\\\?\\UNC\\srv\\share\\music\\song.mid")' + one,
            'fileexist("docs\\readme.txt")' + one,
            'fileexist("docs/readme.txt")' + one,
            'fileexist("data\\..\\docs\\readme.txt")' + one,
            f'direxist("..\\{game.name}\\data")' + one,
            f'fileexist("{gamew}/data/a.txt")' + one,
            'fileexist("S:boom.wav")' + zero,  # drive-relative: under the game folder
            'fileexist("data\\nope.txt")' + zero,
            "fileexist(5)\t0\t\t0\t\tFileExist() requires ONE data element-- fileexist(5)|",
            "direxist(5)\t0\t\t0\t\tDirExist() requires ONE data element-- direxist(5)|",
            'getfilename("S:\\boom.wav")\t1\tboom.wav\t0\t\t',
            'getfilename("//srv/share/music/song.mid")\t1\tsong.mid\t0\t\t',
            'getfilename("docs/readme.txt")\t1\treadme.txt\t0\t\t',
            'getfilename("\\\\?\\S:\\boom.wav")\t1\tboom.wav\t0\t\t',
            'filelist("f", "docs", "TXT")\t0\t\t3\tf[1]=a.txt;f[2]=c.TXT;f[3]=readme.txt;\t',
            'filelist("f", "docs", "Txt")\t0\t\t3\tf[1]=a.txt;f[2]=c.TXT;f[3]=readme.txt;\t',
            'filelist("f", "docs", "*.txt")\t0\t\t3\tf[1]=a.txt;f[2]=c.TXT;f[3]=readme.txt;\t',
            'filelist("f", "docs", ".TXT")\t0\t\t3\tf[1]=a.txt;f[2]=c.TXT;f[3]=readme.txt;\t',
            'filelist("f", "docs", "*.*")\t0\t\t4\tf[1]=a.txt;f[2]=b.dat;f[3]=c.TXT;f[4]=readme.txt;\t',
            'filelist("g", "S:\\", "wav")\t0\t\t2\tg[1]=boom.wav;g[2]=CRASH.WAV;\t',
            'filelist("g", "S:/", "WAV")\t0\t\t2\tg[1]=boom.wav;g[2]=CRASH.WAV;\t',
            'filelist("h", "//srv/share/music")\t0\t\t1\th[1]=song.mid;\t',
            'filelist("h", "\\\\srv\\share\\music", "mid")\t0\t\t1\th[1]=song.mid;\t',
            'filelist("i", "\\\\?\\S:\\")\t0\t\t3\ti[1]=boom.wav;i[2]=CRASH.WAV;i[3]=notes.txt;\t',
            f'filelist("j", "..\\{game.name}\\docs", "dat")\t0\t\t1\tj[1]=b.dat;\t',
            'filelist("k", "X:\\nowhere")\t0\t\t0\t\tDirectory: X:\\nowhere does not exist! Program ending|',
        ]
        (game / "cases.txt").write_text("\r\n".join(cases) + "\r\n", encoding="ascii")
        r = wine.run("cscript", "//nologo", wine.winpath(game / "client.vbs"), gamew, wine.winpath(game / "cases.txt"),
                     cwd=game, timeout=120)
        print(r.stdout, flush=True)
        lines = [l for l in r.stdout.splitlines() if l.startswith(("ok", "FAIL"))]
        for line in lines:
            check.that(line.startswith("ok"), "script: " + line[5:])
        check.that(len(lines) >= 20 + len(cases) and r.stdout.strip().endswith("failures 0"), "the script ran to its end")
        check.equal(r.returncode, 0, "cscript exit code (failed checks)")
        check.equal(regsvr32(wine, dll, unregister=True), 0, "regsvr32 /u unregisters")
finally:
    for link in links:
        link.unlink(missing_ok=True)
check.done()
