"""pathfinch under Wine: the engine stand-in runs the command, the test driver plays the player in
the real browser windows (keys in the file list, the button, the title bar)."""
import atexit
import shutil
import subprocess
import time

from finch_e2e import game_folder, regsvr32, sections
from wine_harness import Check, Wine

check = Check()
MULTI = "FileListBrowser (MULTI SELECT)"
SINGLE = "FileListBrowser (SINGLE SELECT)"
FILE_LIST, BUTTON = "103", "104"
DOWN, UP, SPACE = "0x28", "0x26", "0x20"


def driver(wine, *args, timeout=60):
    r = wine.driver(*args, timeout=timeout)
    return r.returncode, r.stdout.strip()


def start_engine(wine, script, name, cwd):
    """The engine stand-in over `script`, in the background, its output going to a file (a
    process it starts may hold a pipe open past the engine's end)."""
    path = wine.out / f"{name}.script"
    path.write_bytes(("\r\n".join(script) + "\r\n").encode())
    out_path = wine.out / f"{name}.out"
    with open(out_path, "w") as out_file:
        engine = subprocess.Popen([str(wine.loader), str(wine.exe("finch_engine.exe")), wine.winpath(path)], cwd=cwd,
                                  env=wine.env(), stdin=subprocess.DEVNULL, stdout=out_file,
                                  stderr=subprocess.DEVNULL, start_new_session=True)
    return engine, out_path


def engine_output(wine, engine, out_path):
    """What the engine answered, once it has ended after its last command."""
    try:
        engine.wait(timeout=60)
    except subprocess.TimeoutExpired:
        wine.stop(engine)
        check.that(False, "the engine ends after the last command")
    return out_path.read_text(errors="replace")


# A drive that is there when the window lists the drives and gone when it is chosen, as a
# drive without a medium is. The system reads its drives when the prefix's first program
# starts, so the drive is put in place before any does.
wine = Wine("plugin-browser")
wine.ensure_prefix()
medium = wine.work / "plugin-browser-medium"
medium.mkdir(exist_ok=True)
bad_drive = wine.prefix / "dosdevices" / "q:"
if bad_drive.is_symlink() or bad_drive.exists():
    bad_drive.unlink()
bad_drive.symlink_to(medium)
atexit.register(bad_drive.unlink, missing_ok=True)  # the prefix is shared with other tests

with wine:
    game = game_folder(wine)
    for name in ["d.txt", "b.txt", "a.txt", "c.txt", ".hidden.txt"]:
        (game / name).write_text(name)
    (game / "maps").mkdir()
    (game / "maps" / "town.map").write_text("town")
    (game / "maps" / "cave.map").write_text("cave")
    check.equal(regsvr32(wine, game / "plugin" / "finchplug.dll"), 0, "regsvr32 registers")
    script = ["new", "callbacks",
              'exec pathfinch("p", "true")', "vars",
              'exec pathfinch("q", "False")', "vars",
              'exec pathfinch("r", "TRUE")', "vars",
              'exec pathfinch("s", "true")', "vars",
              'exec pathfinch("t", "true")', "vars",
              "release"]
    engine, out_path = start_engine(wine, script, "browser", game)
    gamew = wine.winpath(game)

    # Multi select: the window's shape, then three files chosen in reverse order.
    code, _ = driver(wine, "wait", "--caption", MULTI, "--timeout", "30000")
    check.equal(code, 0, "pathfinch with TRUE opens the multi-select window")
    code, rect = driver(wine, "rect", "--caption", MULTI)
    check.that("client=450,411" in rect, f"client area 450 x 411: {rect}")
    code, children = driver(wine, "children", "--caption", MULTI)
    for want in ["id=101 class=ComboBox rect=24,8,393,", "id=102 class=ListBox rect=24,40,161,246",
                 "id=103 class=ListBox rect=192,40,225,253", "id=104 class=Button rect=232,304,137,41",
                 "text=Choose Selected Files"]:
        check.that(want in children, f"multi window control: {want}")
    wine.screenshot("multi")
    driver(wine, "key", "--caption", MULTI, "--id", FILE_LIST, DOWN, DOWN, DOWN, SPACE, UP, SPACE, UP, UP, SPACE)
    time.sleep(0.5)
    wine.screenshot("multi-chosen")
    check.equal(driver(wine, "button", "--caption", MULTI, "--id", BUTTON)[0], 0, "cmdReturn pressed")

    # Single select: moving through the list leaves one file chosen.
    code, _ = driver(wine, "wait", "--caption", SINGLE, "--timeout", "30000")
    check.equal(code, 0, "pathfinch with False opens the single-select window")
    code, children = driver(wine, "children", "--caption", SINGLE)
    check.that("text=Choose Selected File\n" in children + "\n", "single window button caption")
    driver(wine, "key", "--caption", SINGLE, "--id", FILE_LIST, DOWN, DOWN, SPACE, DOWN)
    time.sleep(0.5)
    check.equal(driver(wine, "button", "--caption", SINGLE, "--id", BUTTON)[0], 0, "cmdReturn pressed")

    # Closed through the title bar after choosing: nothing counts.
    code, _ = driver(wine, "wait", "--caption", MULTI, "--timeout", "30000")
    driver(wine, "key", "--caption", MULTI, "--id", FILE_LIST, SPACE, DOWN, SPACE)
    time.sleep(0.5)
    check.equal(driver(wine, "close", "--caption", MULTI)[0], 0, "title-bar close sent")

    # A drive that cannot be shown: the "No Data" box; OK tries again, Cancel goes back.
    code, _ = driver(wine, "wait", "--caption", MULTI, "--timeout", "30000")
    medium.rmdir()
    driver(wine, "key", "--caption", MULTI, "--id", "101", UP)
    code, text = driver(wine, "msgbox", "--caption", "No Data", "--timeout", "20000", "ok")
    check.that(code == 0 and text.startswith("Error: ") and len(text.split(": ")) >= 3,
               f"changing to a drive that fails shows the number and text: {text!r}")
    print("No Data box: " + text, flush=True)
    code, again = driver(wine, "msgbox", "--caption", "No Data", "--timeout", "20000", "cancel")
    check.that(code == 0 and again == text, "OK tries again and the box comes again")
    # Back on the current drive, the same key reaches the failing drive once more (from q: it
    # would have gone on to c: without a box).
    time.sleep(0.5)
    driver(wine, "key", "--caption", MULTI, "--id", "101", UP)
    code, third = driver(wine, "msgbox", "--caption", "No Data", "--timeout", "20000", "cancel")
    check.that(code == 0 and third == text, "Cancel put the drive list back on the drive of the folder shown")
    driver(wine, "button", "--caption", MULTI, "--id", BUTTON)

    # A file chosen, then another folder opened from the folder list: only what is chosen in
    # the folder finally shown counts.
    code, _ = driver(wine, "wait", "--caption", MULTI, "--timeout", "30000")
    driver(wine, "key", "--caption", MULTI, "--id", FILE_LIST, SPACE)
    driver(wine, "key", "--caption", MULTI, "--id", "102", DOWN, "0x0D")
    time.sleep(0.5)
    driver(wine, "key", "--caption", MULTI, "--id", FILE_LIST, DOWN, SPACE)
    time.sleep(0.5)
    wine.screenshot("other-folder")
    driver(wine, "button", "--caption", MULTI, "--id", BUTTON)

    out = engine_output(wine, engine, out_path)
    got = dict(sections(out.splitlines()))
    check.equal(got.get('exec pathfinch("p", "true")'), ["= bool:-1 | dt=0 lit= num=3"], "multi: three files chosen")
    vars_sections = [o for a, o in sections(out.splitlines()) if a == "vars"]
    check.equal(vars_sections[0] if vars_sections else None,
                [f"var p[0]={gamew}", "var p[1]=a.txt", "var p[2]=c.txt", "var p[3]=d.txt", "end"],
                "multi: [0] the game folder, then the chosen files in list order")
    check.equal(got.get('exec pathfinch("q", "False")'), ["= bool:-1 | dt=0 lit= num=1"], "single: one file")
    q_vars = vars_sections[1] if len(vars_sections) > 1 else []
    check.that(len(q_vars) == 3 and q_vars[0] == f"var q[0]={gamew}" and q_vars[1] in {f"var q[1]={n}.txt" for n in "bcd"},
               f"single: the folder and the one file the selection ended on: {q_vars}")
    check.equal(got.get('exec pathfinch("r", "TRUE")'), ["= bool:-1 | dt=0 lit= num=0"], "title-bar close: 0 files")
    r_vars = vars_sections[2] if len(vars_sections) > 2 else []
    check.that(not any(v.startswith("var r[1]") for v in r_vars), f"title-bar close: no file variable set: {r_vars}")
    check.equal(got.get('exec pathfinch("s", "true")'), ["= bool:-1 | dt=0 lit= num=0"], "after the failed drive change: 0")
    check.equal(vars_sections[3][:1] if len(vars_sections) > 3 else None, [f"var s[0]={gamew}"],
                "after the failed drive change the folder is still the game folder")
    check.equal(got.get('exec pathfinch("t", "true")'), ["= bool:-1 | dt=0 lit= num=1"],
                "after opening another folder: one file")
    check.equal(vars_sections[4] if len(vars_sections) > 4 else None,
                [f"var t[0]={gamew}\\maps", "var t[1]=town.map", "end"],
                "[0] the folder finally shown, and only the file chosen there")
    regsvr32(wine, game / "plugin" / "finchplug.dll", unregister=True)
bad_drive.unlink(missing_ok=True)

# A game at the root of drive R: in an engine that draws at 144 DPI: the window opens at R:\
# with the drive list on r: (the process's current drive is Z:), its places and sizes are the
# twips at 144 DPI, and a change to a drive that works shows that drive's folder.
root_drive = wine.work / "plugin-browser-root"
if root_drive.exists():
    shutil.rmtree(root_drive)
(root_drive / "plugin").mkdir(parents=True)
shutil.copy(wine.exe("finchplug.dll"), root_drive / "plugin" / "finchplug.dll")
for name in ["y.txt", "x.txt"]:
    (root_drive / name).write_text(name)
r_drive = wine.prefix / "dosdevices" / "r:"
if r_drive.is_symlink() or r_drive.exists():
    r_drive.unlink()
r_drive.symlink_to(root_drive)
atexit.register(r_drive.unlink, missing_ok=True)
DESKTOP = r"HKCU\Control Panel\Desktop"
wine = Wine("plugin-browser-root")
try:
    with wine:
        wine.reg_add(DESKTOP, "LogPixels", 144, "REG_DWORD")
        wine.wait_server()
        check.equal(wine.run("regsvr32", "/s", "R:\\plugin\\finchplug.dll", timeout=120).returncode, 0,
                    "regsvr32 registers the library at R:\\plugin")
        script = ["dpiaware", "new", "callbacks", 'exec pathfinch("u", "true")', "vars",
                  'exec pathfinch("w", "true")', "vars", "release"]
        engine, out_path = start_engine(wine, script, "root", wine.out)
        code, _ = driver(wine, "wait", "--caption", MULTI, "--timeout", "30000")
        check.equal(code, 0, "the window opens for the game at R:\\")
        code, rect = driver(wine, "rect", "--caption", MULTI, "--dpi-aware")
        check.that("client=675,617" in rect, f"client area 6750 x 6165 twips at 144 DPI is 675 x 617: {rect}")
        code, children = driver(wine, "children", "--caption", MULTI, "--dpi-aware")
        for want in ["id=101 class=ComboBox rect=36,12,590,", "id=102 class=ListBox rect=36,60,242,369",
                     "id=103 class=ListBox rect=288,60,338,380", "id=104 class=Button rect=348,456,206,62"]:
            check.that(want in children, f"144 DPI control place: {want}")
        wine.screenshot("root-144dpi")
        check.that(driver(wine, "combo", "--caption", MULTI, "--id", "101")[1].endswith(" r:"),
                   "the drive list shows the drive of the game folder, not the process's current drive")
        code, items = driver(wine, "items", "--caption", MULTI, "--id", FILE_LIST)
        check.that(items.splitlines()[1:] == ["row 0 x.txt", "row 1 y.txt"], f"the file list shows R:\\: {items}")
        driver(wine, "key", "--caption", MULTI, "--id", FILE_LIST, SPACE)
        driver(wine, "button", "--caption", MULTI, "--id", BUTTON)

        # A drive change that works: up from r: is c:, whose current folder is its root here.
        code, _ = driver(wine, "wait", "--caption", MULTI, "--timeout", "30000")
        driver(wine, "key", "--caption", MULTI, "--id", "101", UP)
        time.sleep(0.5)
        check.that(driver(wine, "combo", "--caption", MULTI, "--id", "101")[1].endswith(" c:"),
                   "the drive list is on c: after the change")
        code, folders = driver(wine, "items", "--caption", MULTI, "--id", "102")
        check.that([f.lower() for f in folders.splitlines()[1:2]] == ["row 0 c:\\"], f"the folder list shows C:\\: {folders}")
        driver(wine, "button", "--caption", MULTI, "--id", BUTTON)
        out = engine_output(wine, engine, out_path)
        print(out, flush=True)
        got = sections(out.splitlines())
        check.equal(dict(got).get("dpiaware"), ["dpi aware"], "the engine draws at the screen's DPI")
        vars_sections = [o for a, o in got if a == "vars"]
        check.equal(vars_sections[0] if vars_sections else None, ["var u[0]=R:\\", "var u[1]=x.txt", "end"],
                    "a game at a drive's root: [0] is the root, and the file chosen there")
        check.equal([v.lower() for v in vars_sections[1]] if len(vars_sections) > 1 else None, ["var w[0]=c:\\", "end"],
                    "after the drive change [0] is that drive's folder")
        wine.run("regsvr32", "/s", "/u", "R:\\plugin\\finchplug.dll", timeout=120)
finally:
    # The prefix is shared: the next test draws at 96 DPI again.
    subprocess.run([str(wine.loader), "reg", "delete", DESKTOP, "/v", "LogPixels", "/f"], env=wine.env(DISPLAY=""),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=False)
    r_drive.unlink(missing_ok=True)
check.done()
