"""finchplug.dll from a real late-bound script client: a VBScript under cscript creates the class
by ProgID and serves the callbacks from a VBScript class instance."""
import shutil
from pathlib import Path

from finch_e2e import game_folder, regsvr32
from wine_harness import Check, Wine

check = Check()
with Wine("plugin-vbs", display=False) as wine:
    game = game_folder(wine)
    dll = game / "plugin" / "finchplug.dll"
    (game / "data").mkdir()
    (game / "data" / "a.txt").write_text("a")
    (game / "data" / "b.dat").write_text("b")
    (game / "data" / "sub").mkdir()
    shutil.copy(Path(__file__).with_name("script_client.vbs"), game / "client.vbs")
    check.equal(regsvr32(wine, dll), 0, "regsvr32 registers")
    r = wine.run("cscript", "//nologo", wine.winpath(game / "client.vbs"), wine.winpath(game), cwd=game, timeout=120)
    print(r.stdout, flush=True)
    lines = [l for l in r.stdout.splitlines() if l.startswith(("ok", "FAIL"))]
    for line in lines:
        check.that(line.startswith("ok"), "script: " + line[5:])
    check.that(len(lines) >= 20 and r.stdout.strip().endswith("failures 0"), "the script ran to its end")
    check.equal(r.returncode, 0, "cscript exit code (failed checks)")
    check.equal(regsvr32(wine, dll, unregister=True), 0, "regsvr32 /u unregisters")
check.done()
