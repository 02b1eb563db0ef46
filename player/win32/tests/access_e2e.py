"""orvel3.exe under Wine for a keyboard and a screen reader: Tab and Shift+Tab walk every control
and come back, the focused control shows a mark, keys act on the focused control, every control's
accessible name and the seek bar's value are read through the system's accessible objects, Esc
and the notification icon hide and show the window, and high contrast draws it without the skin."""
import math
import struct
import subprocess
import time
import wave

from wine_harness import Check, Wine

from player_harness import CAPTION, Player, control, fields, focused, seconds, start_player, wait_until

check = Check()
RATE = 22050
TAB, RETURN, ESCAPE, SPACE = "0x09", "0x0d", "0x1b", "0x20"
PRIOR, NEXT, END, HOME, RIGHT = "0x21", "0x22", "0x23", "0x24", "0x27"
# Tab's ring, from the list where the focus starts.
RING = [103, 111, 100, 105, 102, 104, 106, 101, 107, 108, 109, 110]
NAMES = {100: "Play", 101: "Open", 102: "Stop", 103: "Close", 104: "Back", 105: "Pause", 106: "Forward",
         107: "New playlist", 108: "Save playlist", 109: "Randomize playlist", 110: "Playlist", 111: "Position",
         113: "Analyser", 114: "Level"}
ROLE_GRAPHIC, ROLE_PUSHBUTTON, ROLE_CHECKBUTTON, ROLE_LIST, ROLE_SLIDER = 40, 43, 44, 33, 51
STATE_CHECKED = 0x10


def write_tone(path, seconds):
    frames = bytearray()
    for i in range(RATE * seconds):
        frames += struct.pack("<h", int(8000 * math.sin(2 * math.pi * 330.0 * i / RATE)))
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


with Wine("player-access") as wine:
    songs = [wine.out / "first tone.wav", wine.out / "second tone.wav"]
    for song in songs:
        write_tone(song, 40)
    proc = start_player(wine, check)
    player = Player(wine, check, proc)
    d = player.driver

    def accessible(cid):
        return fields(d("accessible", *control(cid)).stdout)

    def focus():
        return focused(d("focus").stdout)

    def press(key):
        d("key", *control(focus()), key)

    def tab_to(cid):
        """Tab until `cid` has the focus, once round the ring at most."""
        for _ in RING:
            if focus() == cid:
                return True
            press(TAB)
        return focus() == cid

    def shown():
        return fields(wine.driver("shown", "--caption", CAPTION, "--hidden").stdout.replace(" ", "\n"))

    # Names, roles and states as a screen reader reads them.
    for cid, name in NAMES.items():
        check.equal(accessible(cid).get("name"), name, f"control {cid} is read as {name!r}")
    check.equal(accessible(112).get("name"), "00:00:00", "the time display is read as its text")
    roles = {100: ROLE_PUSHBUTTON, 103: ROLE_PUSHBUTTON, 109: ROLE_CHECKBUTTON, 110: ROLE_LIST, 111: ROLE_SLIDER,
             113: ROLE_GRAPHIC, 114: ROLE_GRAPHIC}
    for cid, role in roles.items():
        check.equal(int(accessible(cid).get("role", "-1")), role, f"control {cid} has role {role}")
    d("click", *control(109))
    check.that(wait_until(lambda: int(accessible(109).get("state", "0"), 16) & STATE_CHECKED, 5),
               "the random check reads as checked once set")
    d("click", *control(109))
    check.that(wait_until(lambda: not int(accessible(109).get("state", "0"), 16) & STATE_CHECKED, 5),
               "and as not checked once cleared")
    # The buttons are parts the window draws: its accessible children, each with a place, a
    # default action a reader can do.
    body = d("accessible").stdout
    parts = [line.split(" ", 2)[2] for line in body.splitlines() if line.startswith("child ")]
    buttons = [NAMES[c] for c in (103, 107, 108, 109, 104, 106, 102, 105, 100, 101)]
    check.equal(sorted(parts[:10]), sorted(buttons), "the window's first children are its ten buttons")
    check.equal(accessible(100).get("action"), "Press", "a button's default action is Press")
    play = accessible(100)
    check.equal(play.get("hit"), "Play", "a hit test at the Play button's middle finds it")
    check.equal(play.get("next"), parts[parts.index("Play") + 1] if "Play" in parts[:9] else None,
                "and the next part after it is the next button")
    check.equal(accessible(109).get("action"), "Check", "the cleared check's is Check")
    d("button", *control(109))
    check.that(wait_until(lambda: int(accessible(109).get("state", "0"), 16) & STATE_CHECKED, 5),
               "the default action, done by a reader, sets the check")
    check.equal(accessible(109).get("action"), "Uncheck", "and then offers Uncheck")
    d("button", *control(109))
    check.that(wait_until(lambda: not int(accessible(109).get("state", "0"), 16) & STATE_CHECKED, 5),
               "and done again clears it")

    d("drop", *[wine.winpath(s) for s in songs])
    check.that(wait_until(lambda: len(player.rows()[1]) == 2, 10), "two dropped files make two rows")
    listed = d("accessible", "--id", "110").stdout
    rows = [line.split(" ", 2)[2] for line in listed.splitlines() if line.startswith("child ")]
    check.equal(rows, player.rows()[1], "the list's accessible children are its rows")

    # The seek bar's value is the elapsed time, and follows a seek.
    d("scroll", "50", "--id", "111")
    check.that(wait_until(lambda: accessible(111).get("value", "").startswith("00:00:2"), 5),
               f"after a seek to the middle of 40 s the bar reads {accessible(111).get('value')!r}")
    # The sound sink may run faster than real time: the value lies between the display's times
    # read just before and just after it.
    before = d("text", "--id", "112").stdout.strip()
    value = accessible(111).get("value", "")
    after = d("text", "--id", "112").stdout.strip()
    check.that(seconds(before) <= seconds(value) <= seconds(after),
               f"the bar's value {value!r} is the time display's ({before!r} .. {after!r})")

    # Tab walks the ring and comes back; Shift+Tab walks it backwards.
    # From where the last click left the focus (the random check).
    first = focus()
    check.that(first in RING, f"the focus is on a control of the ring ({first})")
    at = RING.index(first) if first in RING else 0
    ring = RING[at + 1:] + RING[:at + 1]
    walk = []
    for _ in RING:
        press(TAB)
        walk.append(focus())
    check.equal(walk, ring, "Tab visits every control in order and comes back")
    back = []
    for _ in RING:
        press("shift+" + TAB)
        back.append(focus())
    check.equal(back, list(reversed(ring[:-1])) + [first], "Shift+Tab walks the same ring backwards")

    # The mark: the focused seek bar is framed on the skin; a focused button draws a frame.
    def pixel(x, y, shot):
        ox, oy = player.origin()
        r = subprocess.run(["convert", str(shot), "-format", f"%[pixel:p{{{ox + x},{oy + y}}}]", "info:"],
                           capture_output=True, text=True, check=False)
        return r.stdout.strip()

    tab_to(111)
    shot = wine.screenshot("focus-seek")
    check.equal(pixel(14, 62, shot), "srgb(255,200,60)", "the focused seek bar has an amber frame around it")
    press(TAB)  # Play
    shot = wine.screenshot("focus-play")
    check.equal(pixel(16, 88, shot), "srgb(255,200,60)", "the focused Play button has an amber edge")
    check.that(pixel(14, 62, shot) != "srgb(255,200,60)", "and the seek bar's frame is gone")

    # Keys on the focused seek bar: 1 % a step, 10 % a page, Home and End. Stopped, so that the
    # tick does not move the bar meanwhile.
    player.press(102)
    time.sleep(1.5)
    check.that(tab_to(111), "back on the seek bar")
    # From the start, whatever the track had reached: a page from near the end would stop at 100.
    press(HOME)
    wait_until(lambda: player.seek_value() == 0, 3)
    start = player.seek_value()
    press(RIGHT)
    check.that(wait_until(lambda: player.seek_value() == start + 1, 3), f"Right: {start} -> {player.seek_value()}")
    press(NEXT)
    check.that(wait_until(lambda: player.seek_value() == start + 11, 3), f"PgDn: {player.seek_value()}")
    press(PRIOR)
    check.that(wait_until(lambda: player.seek_value() == start + 1, 3), f"PgUp: {player.seek_value()}")
    press(END)
    check.that(wait_until(lambda: player.seek_value() == 100, 3), f"End: {player.seek_value()}")
    press(HOME)
    check.that(wait_until(lambda: player.seek_value() == 0, 3), f"Home: {player.seek_value()}")

    # Space and Enter press the focused button: here the random check.
    tab_to(109)
    press(SPACE)
    check.that(wait_until(lambda: int(accessible(109).get("state", "0"), 16) & STATE_CHECKED, 5), "Space sets the check")
    press(RETURN)
    check.that(wait_until(lambda: not int(accessible(109).get("state", "0"), 16) & STATE_CHECKED, 5),
               "Enter clears it")

    # Space on the list plays, pauses and resumes, as the media keys' play/pause does.
    press(TAB)
    check.equal(focus(), 110, "on the list")
    stopped = d("text", "--id", "112").stdout.strip()
    press(SPACE)
    check.that(wait_until(lambda: d("text", "--id", "112").stdout.strip() not in (stopped, "00:00:00"), 5),
               "Space on the stopped list plays")
    press(SPACE)
    time.sleep(1.2)
    held = d("text", "--id", "112").stdout.strip()
    time.sleep(2.5)
    check.equal(d("text", "--id", "112").stdout.strip(), held, "Space on the list pauses: the time holds")
    press(SPACE)
    check.that(wait_until(lambda: d("text", "--id", "112").stdout.strip() != held, 5), "Space again plays on")

    # Esc hides the window to the notification icon; its click shows it, and hides it when in front.
    press(ESCAPE)
    check.that(wait_until(lambda: shown().get("visible") == "0", 3), "Esc hides the window")
    check.equal(wine.driver("trayicon", "1", "--caption", CAPTION, "--hidden").stdout.strip(), "present",
                "the notification icon stays")
    tray_click = ["send", "--caption", CAPTION, "--hidden", "0x8001", "1", "0x202"]
    wine.driver(*tray_click)
    check.that(wait_until(lambda: shown().get("visible") == "1", 3), "the icon's click shows it again")
    wine.driver(*tray_click)
    check.that(wait_until(lambda: shown().get("visible") == "0", 3), "and hides it while it is in front")
    wine.driver(*tray_click)
    check.that(wait_until(lambda: shown().get("visible") == "1", 3), "and shows it once more")

    # The system menu's Minimize, and the taskbar button minimising needs.
    r = fields(d("rect").stdout.replace(" ", "\n"))
    style, exstyle = int(r["style"], 16), int(r["exstyle"], 16)
    check.that(style & 0x20000 and not exstyle & 0x80, f"a minimise box and no tool window ({style:#x} {exstyle:#x})")
    d("send", "0x112", "0xf020", "0")
    check.that(wait_until(lambda: shown().get("iconic") == "1", 3), "the system menu's Minimize minimises it")
    wine.driver(*tray_click)
    check.that(wait_until(lambda: shown().get("iconic") == "0" and shown().get("visible") == "1", 3),
               "the icon's click restores it")

    # High contrast: no skin, the system's face colour; the skin comes back when the mode ends.
    def body_colours(name):
        """Colours in a strip of the body where no control sits, from a screenshot."""
        ox, oy = player.origin()
        r = subprocess.run(["convert", str(wine.screenshot(name)), "-crop", f"270x18+{ox + 8}+{oy + 43}", "+repage",
                            "-format", "%k", "info:"], capture_output=True, text=True, check=False)
        return int(r.stdout.strip() or -1)

    def play_face(name):
        return pixel(24, 82, wine.screenshot(name))

    skin, skin_play = body_colours("skin"), play_face("skin-play")
    check.that(skin > 20, f"the skin shows: {skin} colours in the body")
    print("     " + d("highcontrast", "on").stdout.replace("\n", " "))
    time.sleep(1)
    contrast = body_colours("high-contrast")
    check.equal(contrast, 1, "high contrast: no skin, the body is one system colour")
    check.that(play_face("high-contrast-play") != skin_play, "the buttons take the system's face colour")
    d("highcontrast", "off")
    time.sleep(1)
    check.equal(body_colours("skin-again"), skin, "the skin comes back when high contrast ends")
    check.equal(play_face("skin-again-play"), skin_play, "and the buttons their skin")

    d("close")
    check.that(player.wait_exit(30) == 0, "closed by the system: the process ends with code 0")
check.done()
