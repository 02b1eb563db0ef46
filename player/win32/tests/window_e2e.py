"""orvel3.exe under Wine, the window itself: its size and style, every control's place, size and
tooltip read back from the real window, the level meter's surfaces, and a screenshot."""
import subprocess
import time

from wine_harness import Check, Wine

from player_harness import BUTTONS, CAPTION, IDC, control, fields, start_player, parse_children

check = Check()

# id: (class, left, top, width, height in pixels at 15 twips a pixel, tooltip); the buttons are
# drawn by the window itself, without a window each ("part").
LAYOUT = {
    # The playlist's place, 273 wide, shared with its scroll bar, as wide as the system's (17 here).
    IDC["IDC_PLAYLIST"]: ("ListBox", 8, 120, 256, 60, None),  # playlist
    IDC["IDC_PLAYLIST_BAR"]: ("OrvelScrollBar", 264, 120, 17, 60, None),
    IDC["IDC_CHECK1"]: ("part", 264, 104, 17, 17, "Randomize playlist"),  # Check1
    IDC["IDC_COMMAND8"]: ("part", 248, 104, 17, 17, "Save playlist"),  # Command8
    IDC["IDC_COMMAND7"]: ("part", 232, 104, 17, 17, "New playlist"),  # Command7
    IDC["IDC_COMMAND6"]: ("part", 88, 80, 17, 17, "Forward"),  # Command6
    IDC["IDC_COMMAND4"]: ("part", 72, 80, 17, 17, "Back"),  # Command4
    IDC["IDC_POS"]: ("OrvelScrollBar", 16, 64, 257, 9, None),  # pos, skinned
    IDC["IDC_COMMAND2"]: ("part", 48, 80, 17, 17, "Stop"),  # Command2
    IDC["IDC_COMMAND5"]: ("part", 32, 80, 17, 17, "Pause"),  # Command5
    IDC["IDC_PLAY"]: ("part", 16, 80, 17, 17, "Play"),  # play
    IDC["IDC_COMMAND3"]: ("part", 280, 0, 9, 9, None),  # Command3, the close button
    IDC["IDC_ANALYSER"]: ("OrvelPicture", 8, 8, 80, 30, None),  # analyser, sized at start-up
    IDC["IDC_OUT"]: ("OrvelPicture", 104, 8, 80, 30, None),  # out, sized at start-up
    IDC["IDC_COMMAND1"]: ("part", 112, 80, 33, 17, "Open"),  # Command1
    IDC["IDC_PLAYTIME"]: ("Static", 200, 24, 49, 17, None),  # playtime
}

with Wine("player-window") as wine:
    # What the shell shows of the file: version information and the manifest it runs under.
    image = wine.exe("orvel3.exe").read_bytes()
    for text in ("Zorvak MP3 player", wine.version_text(), "orvel3.exe"):
        check.that(text.encode("utf-16-le") in image, f"version information holds {text!r}")
    check.that(b"Microsoft.Windows.Common-Controls" in image and b'version="6.0.0.0"' in image,
               "a manifest asks for common controls 6 (for the tooltips, the find box and the dialogs)")
    check.that(b"<dpiAware" in image, "the manifest states DPI awareness")

    proc = start_player(wine, check)

    r = wine.driver("rect", "--caption", CAPTION)
    shape = dict(kv.split("=", 1) for kv in r.stdout.split())
    check.equal(shape.get("client"), "289,191", "client area 289 x 191 (4335 x 2865 twips)")
    style, exstyle = int(shape.get("style", "0"), 16), int(shape.get("exstyle", "0"), 16)
    check.that(style & 0x80000000 and not style & 0x00C00000 and not style & 0x00040000,
               f"a borderless popup without caption (style {style:#x})")
    check.that(not exstyle & 0x80 and style & 0x20000,
               f"not a tool window: a taskbar button while shown, and a minimise box (style {style:#x}, exstyle {exstyle:#x})")
    x, y, w, h = map(int, shape["window"].split(","))
    check.that(abs(x + w / 2 - 512) <= 1 and abs(y + h / 2 - 384) <= 1, f"centred on the 1024 x 768 screen ({x},{y})")

    children = parse_children(wine.driver("children", "--caption", CAPTION).stdout)
    windowed = {cid for cid, row in LAYOUT.items() if row[0] != "part"}
    check.equal(sorted(children), sorted(windowed), "one child window per control of the layout but the buttons")
    for cid, (cls, left, top, width, height, _) in LAYOUT.items():
        if cls == "part":  # where a screen reader is told it is
            place = fields(wine.driver("accessible", "--caption", CAPTION, *control(cid)).stdout).get("place", "")
            check.equal(place, f"{left},{top},{width},{height}", f"button {BUTTONS[cid]!r} rectangle")
            continue
        c = children.get(cid)
        check.equal(c and (c["class"].lower(), c["rect"]), (cls.lower(), (left, top, width, height)),
                    f"control {cid} class and rectangle")
    check.equal(children.get(IDC["IDC_PLAYTIME"], {}).get("text"), "00:00:00", "the time display starts at 00:00:00")
    for cid in (IDC["IDC_ANALYSER"], IDC["IDC_OUT"]):
        r = wine.driver("rect", "--caption", CAPTION, "--id", str(cid))
        check.that("client=76,26 " in r.stdout, f"picture area {cid} draws on 76 x 26 pixels inside its border: {r.stdout.strip()}")

    tips = {}
    for line in wine.driver("tooltips", "--caption", CAPTION).stdout.splitlines():
        if line.startswith("tool id="):
            head, _, text = line.partition(" text=")
            tips[int(head[len("tool id="):])] = text
    want = {cid: row[5] for cid, row in LAYOUT.items() if row[5]}
    want[110] = ""  # the list's tip is asked for when it shows: the full path of the row under the pointer
    check.equal(tips, want, "every tooltip, exactly, on its control")
    # The process runs on the system's first controls; the tooltips (made after the first paint)
    # are version 6's, in the visual style: that library, and no other copy of it, is loaded.
    controls = [line for line in wine.driver("modules", "--caption", CAPTION).stdout.lower().splitlines()
                if line.endswith("\\comctl32.dll")]
    check.that(len(controls) == 1 and "common-controls" in controls[0] and "_6.0." in controls[0],
               f"the common controls of version 6 only: {controls}")

    shot = wine.screenshot("layout")
    check.that(shot.exists() and shot.stat().st_size > 0, f"screenshot {shot}")

    def window_at():
        f = dict(kv.split("=", 1) for kv in wine.driver("rect", "--caption", CAPTION).stdout.split())
        return tuple(map(int, f["window"].split(",")[:2]))

    # The random check box is a picture button that stays down while set: its upper-left edge
    # turns from light to dark (and its face takes the accent colour) until it is clicked again.
    def edge_of_check1() -> str:
        ox, oy = window_at()
        shot = wine.screenshot("check1")
        r = subprocess.run(["convert", str(shot), "-format", f"%[pixel:p{{{ox + 264 + 8},{oy + 104}}}]", "info:"],
                           capture_output=True, text=True, check=False)
        return r.stdout.strip()

    up = edge_of_check1()
    wine.driver("click", "--caption", CAPTION, *control(IDC["IDC_CHECK1"]))
    time.sleep(0.5)
    down = edge_of_check1()
    wine.driver("click", "--caption", CAPTION, *control(IDC["IDC_CHECK1"]))
    time.sleep(0.5)
    check.that(up != down and edge_of_check1() == up, f"Check1 stays down while set ({up} -> {down} -> back)")

    # Dragging by the body with real pointer events: the point pressed stays under the pointer.
    def pointer(*steps):
        for step in steps:
            subprocess.run(["xdotool", *map(str, step)], env=wine.env(), check=False)
            time.sleep(0.05)

    x0, y0 = window_at()
    bx, by = x0 + 200, y0 + 55  # the body between the seek bar and the time display
    pointer(("mousemove", bx, by), ("mousedown", 3),
            *[("mousemove", bx + 5 * i, by + 3 * i) for i in range(1, 13)], ("mouseup", 3))
    check.equal(window_at(), (x0, y0), "a drag with the right button does not move the window")
    pointer(("mousemove", bx, by), ("mousedown", 1),
            *[("mousemove", bx + 5 * i, by + 3 * i) for i in range(1, 13)],
            *[("mousemove", bx + 60 + i % 2, by + 36) for i in range(40)], ("mouseup", 1))
    x1, y1 = window_at()
    check.equal((x1 - x0, y1 - y0), (61, 36), "a left-button drag moves the window with the pointer, one to one")
    # At any speed: one jump of the pointer moves the window by all of it.
    bx, by = x1 + 200, y1 + 55
    pointer(("mousemove", bx, by), ("mousedown", 1), ("mousemove", bx + 150, by - 40), ("mouseup", 1))
    x2, y2 = window_at()
    check.equal((x2 - x1, y2 - y1), (150, -40), "a fast drag moves it as far as the pointer went")

    # A button drawn by the window, pressed with the real pointer: it clicks when let go over it,
    # not when the pointer left it first, and a press on it never drags the window.
    cx, cy = x2 + 264 + 8, y2 + 104 + 8  # the middle of Check1
    up = edge_of_check1()
    pointer(("mousemove", cx, cy), ("mousedown", 1), ("mousemove", cx + 40, cy + 30), ("mouseup", 1))
    time.sleep(0.5)
    check.equal((edge_of_check1(), window_at()), (up, (x2, y2)),
                "let go away from the button: no click, and the window stays")
    pointer(("mousemove", cx, cy), ("mousedown", 1))
    time.sleep(0.3)
    held = edge_of_check1()
    pointer(("mousemove", cx + 1, cy + 1), ("mouseup", 1))
    time.sleep(0.5)
    down = edge_of_check1()
    check.that(held != up and down == held, f"pressed it shows down ({up} -> {held}), and let go on it it stays set")
    pointer(("mousemove", cx, cy), ("mousedown", 1), ("mouseup", 1))
    time.sleep(0.5)
    check.equal(edge_of_check1(), up, "a second click clears it")

    # A system close ends the program (the unload path).
    wine.driver("close", "--caption", CAPTION)
    try:
        proc.wait(30)
        check.equal(proc.returncode, 0, "closed by the system: the process ends with code 0")
    except Exception:
        wine.stop(proc)
        check.that(False, "closed by the system: the process ends")
check.done()
