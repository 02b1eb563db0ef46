"""setup.exe under Wine: the question, the answers, the order of the installers, and the failures."""
import shutil
import time
from pathlib import Path

from wine_harness import Check, Wine

check = Check()


def lay_out(wine: Wine, name: str, runtime: bool = True, inf: str | None = "Demo Game\r\nignored\r\n"):
    """A disc folder with the launcher and fake installers, and the current folder to start in."""
    disc = wine.out / name / "disc"
    disc.mkdir(parents=True)
    shutil.copy(wine.exe("setup.exe"), disc / "setup.exe")
    if runtime:
        shutil.copy(wine.exe("fake_installer.exe"), disc / "runtime-setup.exe")
    shutil.copy(wine.exe("fake_installer.exe"), disc / "phase2.exe")
    if inf is not None:
        (disc / "setup.inf").write_bytes(inf.encode("latin-1"))
    return disc


def launch(wine: Wine, disc: Path, cwd: Path, log: Path):
    return wine.start(disc / "setup.exe", cwd=cwd, ORVEL_INSTALL_LOG=wine.winpath(log))


def answer_box(wine: Wine, caption: str, button: str) -> str:
    r = wine.driver("msgbox", "--caption", caption, "--timeout", "20000", button)
    check.equal(r.returncode, 0, f"a box titled {caption!r} appears")
    return r.stdout.strip()


def finish(wine: Wine, proc) -> int:
    try:
        proc.wait(60)
    except Exception:
        wine.stop(proc)
        return -1
    return proc.returncode


def log_lines(log: Path) -> list[str]:
    return log.read_text().splitlines() if log.exists() else []


with Wine("setup") as wine:
    # Yes: the run-time installer runs quietly to its end, then phase 2.
    disc = lay_out(wine, "yes")
    log = wine.out / "yes.log"
    proc = launch(wine, disc, disc, log)
    text = answer_box(wine, "Install", "yes")
    check.equal(text, "Do you wish to install Demo Game?", "the question names the product")
    check.equal(finish(wine, proc), 0, "Yes: exit code 0")
    runtime, phase2 = wine.winpath(disc / "runtime-setup.exe"), wine.winpath(disc / "phase2.exe")
    check.equal(log_lines(log), [f'start "{runtime}" /Q', f"end {runtime}", f'start "{phase2}"', f"end {phase2}"],
                "Yes: runtime installer with /Q has ended before phase2.exe starts")

    # No: nothing starts.
    disc = lay_out(wine, "no")
    log = wine.out / "no.log"
    proc = launch(wine, disc, disc, log)
    answer_box(wine, "Install", "no")
    check.equal(finish(wine, proc), 0, "No: exit code 0")
    check.equal(log_lines(log), [], "No: nothing started")

    # No setup.inf: told, nothing asked or started, exit code 1.
    disc = lay_out(wine, "noinf", inf=None)
    log = wine.out / "noinf.log"
    proc = launch(wine, disc, disc, log)
    check.equal(answer_box(wine, "Cannot install", "ok"), "Cannot open setup.inf", "missing setup.inf is told")
    check.equal(finish(wine, proc), 1, "missing setup.inf: exit code 1")
    check.equal(log_lines(log), [], "missing setup.inf: nothing started")

    # Another current folder: setup.inf from there, installers from the launcher's folder;
    # a phase2.exe planted in the current folder never runs.
    disc = lay_out(wine, "elsewhere", inf="Disc Product\n")
    here = wine.out / "elsewhere" / "here"
    here.mkdir()
    (here / "setup.inf").write_text("Current Folder Product\n")
    shutil.copy(wine.exe("fake_installer.exe"), here / "phase2.exe")
    shutil.copy(wine.exe("fake_installer.exe"), here / "runtime-setup.exe")
    log = wine.out / "elsewhere.log"
    proc = launch(wine, disc, here, log)
    check.equal(answer_box(wine, "Install", "yes"), "Do you wish to install Current Folder Product?",
                "setup.inf is read from the current folder")
    check.equal(finish(wine, proc), 0, "another folder: exit code 0")
    started = [l for l in log_lines(log) if l.startswith("start")]
    check.equal(started, [f'start "{wine.winpath(disc / "runtime-setup.exe")}" /Q',
                          f'start "{wine.winpath(disc / "phase2.exe")}"'],
                "installers come from the launcher's folder, never the current one")

    # Missing run-time installer: the error box names it, phase 2 still runs, exit code 1.
    disc = lay_out(wine, "noruntime", runtime=False)
    log = wine.out / "noruntime.log"
    proc = launch(wine, disc, disc, log)
    answer_box(wine, "Install", "yes")
    error = answer_box(wine, "Cannot install", "ok")
    check.that(error.startswith(f"Cannot start {wine.winpath(disc / 'runtime-setup.exe')}:") and len(error.splitlines()) == 2
               and error.splitlines()[1].strip() != "", f"the error names the program and the reason: {error!r}")
    check.equal(finish(wine, proc), 1, "missing runtime installer: exit code 1")
    phase2 = wine.winpath(disc / "phase2.exe")
    check.equal(log_lines(log), [f'start "{phase2}"', f"end {phase2}"], "phase2.exe still runs")

    # A product name of 254 characters is asked about whole.
    name = "N" * 200 + "ame" + "e" * 51
    disc = lay_out(wine, "long", inf=name + "tail beyond the limit\n")
    proc = launch(wine, disc, disc, wine.out / "long.log")
    check.equal(answer_box(wine, "Install", "no"), f"Do you wish to install {name}?", "a 254-character name is asked whole")
    check.equal(finish(wine, proc), 0, "long name, No: exit code 0")
check.done()
