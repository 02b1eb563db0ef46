"""setup.exe under Wine: the question, the answers, the order of the installers, their exit codes,
the switches and their errors, the settings of setup.inf, the log, the failures, and folder names
in any letters."""
import re
import shutil
from pathlib import Path

from wine_harness import Check, Wine

check = Check()
UNICODE_FOLDER = "Диск Ω"
QUESTION_BOX = "buttons=yes,no icon=none"
ERROR_BOX = "buttons=ok icon=error"


def lay_out(wine: Wine, name: str, runtime: bool = True, inf: bytes | None = b"Demo Game\r\nignored\r\n",
            folder: str = "disc") -> Path:
    """A disc folder with the launcher and fake installers."""
    disc = wine.out / name / folder
    disc.mkdir(parents=True)
    shutil.copy(wine.exe("setup.exe"), disc / "setup.exe")
    if runtime:
        shutil.copy(wine.exe("fake_installer.exe"), disc / "runtime-setup.exe")
    shutil.copy(wine.exe("fake_installer.exe"), disc / "phase2.exe")
    if inf is not None:
        (disc / "setup.inf").write_bytes(inf)
    return disc


def elsewhere(wine: Wine, name: str) -> Path:
    here = wine.out / name / "elsewhere"
    here.mkdir(parents=True)
    return here


def environment(wine: Wine, log: Path, runtime_exit=None, phase2_exit=None) -> dict[str, str]:
    env = {"ORVEL_INSTALL_LOG": wine.winpath(log)}
    if runtime_exit is not None:
        env["ORVEL_EXIT_RUNTIME_SETUP"] = str(runtime_exit)
    if phase2_exit is not None:
        env["ORVEL_EXIT_PHASE2"] = str(phase2_exit)
    return env


def launch(wine: Wine, disc: Path, cwd: Path, log: Path, *args: str, runtime_exit=None, phase2_exit=None):
    return wine.start(disc / "setup.exe", *args, cwd=cwd, **environment(wine, log, runtime_exit, phase2_exit))


def run_unattended(wine: Wine, disc: Path, cwd: Path, log: Path, *args: str, runtime_exit=None, phase2_exit=None,
                   **env: str) -> int:
    """Runs the launcher to its end through the driver, which reads its whole 32-bit exit code
    (Wine hands Unix only the low byte). A box would stay unanswered: the run times out, -1."""
    r = wine.run(wine.exe("windriver.exe"), "run", "--timeout", "60000", "--", wine.winpath(disc / "setup.exe"), *args,
                 cwd=cwd, timeout=120, **environment(wine, log, runtime_exit, phase2_exit), **env)
    return driven_exit(r.stdout)


def driven_exit(stdout: str) -> int:
    words = stdout.split()
    return int(words[1]) if len(words) >= 2 and words[0] == "exit" else -1


def launch_driven(wine: Wine, disc: Path, cwd: Path, log: Path, *args: str, runtime_exit=None, phase2_exit=None):
    """Interactive, through the driver, so that codes beyond a byte come back whole (finish_driven)."""
    return wine.start(wine.exe("windriver.exe"), "run", "--timeout", "60000", "--", wine.winpath(disc / "setup.exe"),
                      *args, cwd=cwd, **environment(wine, log, runtime_exit, phase2_exit))


def finish_driven(wine: Wine, proc) -> int:
    try:
        out, _ = proc.communicate(timeout=90)
    except Exception:
        wine.stop(proc)
        return -1
    return driven_exit(out)


def answer_box(wine: Wine, caption: str, button: str) -> tuple[str, str]:
    """The box's look (buttons and icon) and its text; then presses `button`."""
    r = wine.driver("box", "--caption", caption, "--timeout", "20000", button)
    check.equal(r.returncode, 0, f"a box titled {caption!r} appears")
    look, _, text = r.stdout.replace("\r\n", "\n").partition("\n")
    return look, text.rstrip("\n")


def finish(wine: Wine, proc) -> int:
    try:
        proc.wait(60)
    except Exception:
        wine.stop(proc)
        return -1
    return proc.returncode


def windows_temp(wine: Wine) -> Path:
    """The prefix's %TEMP% as a Unix path: Wine sets it from the prefix whatever Unix's TEMP says."""
    name = wine.run("cmd.exe", "/c", "echo", "%TEMP%").stdout.strip().splitlines()[-1].strip()
    drive, _, rest = name.partition(":")
    root = Path("/") if drive.upper() == "Z" else wine.prefix / f"drive_{drive.lower()}"
    return root.joinpath(*[part for part in rest.split("\\") if part])


def fresh(path: Path) -> Path:
    path.unlink(missing_ok=True)
    return path


def log_lines(log: Path) -> list[str]:
    return log.read_text(encoding="utf-8").splitlines() if log.exists() else []


def installer_runs(wine: Wine, disc: Path, cwd: Path, runtime_exit: int | None = 0, phase2_exit: int | None = 0,
                   runtime_args: str = " /Q", phase2_args: str = "") -> list[str]:
    """What the fake installers log when they run in turn, inheriting the current folder; an exit
    code of None: that one does not run."""
    lines = []
    for name, args, code in (("runtime-setup.exe", runtime_args, runtime_exit), ("phase2.exe", phase2_args, phase2_exit)):
        if code is None:
            continue
        path = wine.winpath(disc / name)
        lines += [f'start "{path}"{args}', f"in {wine.winpath(cwd)}", f"end {path} {code}"]
    return lines


with Wine("setup") as wine:
    # The file keeps what the shell shows for it.
    r = wine.driver("resources", wine.winpath(wine.exe("setup.exe")))
    info = dict(line.split("=", 1) for line in r.stdout.split() if "=" in line)
    check.equal(info.get("icon101"), "32x32", "setup.exe carries icon group 101")
    check.that(int(info.get("manifest", "0")) > 0, "setup.exe carries its manifest")
    check.that(re.fullmatch(r"\d+(\.\d+){2,3}", info.get("version", "")) is not None,
               f"setup.exe carries its version information: {info.get('version')!r}")

    # Yes: the run-time installer runs quietly to its end, then phase 2; arguments that are not
    # switches change nothing.
    disc = lay_out(wine, "yes")
    log = wine.out / "yes.log"
    proc = launch(wine, disc, disc, log, "bogus")
    look, text = answer_box(wine, "Install", "yes")
    check.equal((look, text), (QUESTION_BOX, "Do you wish to install Demo Game?"),
                "the question names the product: Yes/No, no icon")
    check.equal(finish(wine, proc), 0, "Yes: exit code 0")
    check.equal(log_lines(log), installer_runs(wine, disc, disc),
                "Yes: runtime installer with /Q has ended before phase2.exe starts")

    # Interactive from another folder with no setup.inf: the UTF-8 one beside the launcher, in a
    # folder named in Cyrillic and Greek. No starts nothing.
    disc = lay_out(wine, "no", inf="\ufeffCafé Ωμέγα\r\nignored\r\n".encode("utf-8"), folder=UNICODE_FOLDER)
    here = elsewhere(wine, "no")
    log = wine.out / "no.log"
    proc = launch(wine, disc, here, log)
    look, text = answer_box(wine, "Install", "no")
    check.equal(text, "Do you wish to install Café Ωμέγα?", "setup.inf beside the launcher, read as UTF-8")
    check.equal(finish(wine, proc), 0, "No: exit code 0")
    check.equal(log_lines(log), [], "No: nothing started")

    # No setup.inf anywhere: told, nothing asked or started, exit code 1.
    disc = lay_out(wine, "noinf", inf=None)
    log = wine.out / "noinf.log"
    proc = launch(wine, disc, elsewhere(wine, "noinf"), log)
    check.equal(answer_box(wine, "Cannot install", "ok"), ("buttons=ok icon=none", "Cannot open setup.inf"),
                "missing setup.inf is told: OK, no icon")
    check.equal(finish(wine, proc), 1, "missing setup.inf: exit code 1")
    check.equal(log_lines(log), [], "missing setup.inf: nothing started")

    # Another current folder with its own setup.inf: that one is read, the installers still come
    # from the launcher's folder (those planted here never run) and run in this folder.
    disc = lay_out(wine, "current", inf=b"Disc Product\n")
    here = elsewhere(wine, "current")
    (here / "setup.inf").write_bytes(b"Current Folder Product\n")
    shutil.copy(wine.exe("fake_installer.exe"), here / "phase2.exe")
    shutil.copy(wine.exe("fake_installer.exe"), here / "runtime-setup.exe")
    log = wine.out / "current.log"
    proc = launch(wine, disc, here, log)
    check.equal(answer_box(wine, "Install", "yes")[1], "Do you wish to install Current Folder Product?",
                "setup.inf is read from the current folder first")
    check.equal(finish(wine, proc), 0, "another folder: exit code 0")
    check.equal(log_lines(log), installer_runs(wine, disc, here),
                "installers come from the launcher's folder and inherit the current folder and environment")

    # Missing run-time installer: the error box names it, phase 2 still runs, exit code 1.
    disc = lay_out(wine, "noruntime", runtime=False)
    log = wine.out / "noruntime.log"
    proc = launch(wine, disc, disc, log)
    answer_box(wine, "Install", "yes")
    look, error = answer_box(wine, "Cannot install", "ok")
    check.equal(look, ERROR_BOX, "a failed start: OK with the error icon")
    check.that(error.startswith(f"Cannot start {wine.winpath(disc / 'runtime-setup.exe')}:") and len(error.splitlines()) == 2
               and error.splitlines()[1].strip() != "", f"the error names the program and the reason: {error!r}")
    check.equal(finish(wine, proc), 1, "missing runtime installer: exit code 1")
    check.equal(log_lines(log), installer_runs(wine, disc, disc, runtime_exit=None), "phase2.exe still runs")

    # A failing run-time installer: told with its code and a question; Yes runs phase 2 and the
    # run-time's code stays the run's, No starts nothing more and ends with it.
    for answer, phase2_runs in (("yes", True), ("no", False)):
        disc = lay_out(wine, f"failing-{answer}")
        log = wine.out / f"failing-{answer}.log"
        proc = launch_driven(wine, disc, disc, log, runtime_exit=1603)
        answer_box(wine, "Install", "yes")
        check.equal(answer_box(wine, "Cannot install", answer),
                    ("buttons=yes,no icon=warning", f"{wine.winpath(disc / 'runtime-setup.exe')} failed with exit code 1603."
                     "\n\nContinue with Demo Game anyway?"),
                    "a failing run-time installer is told with its code, and the user asked whether to go on")
        check.equal(finish_driven(wine, proc), 1603, f"failing runtime installer, {answer}: exit code 1603")
        check.equal(log_lines(log), installer_runs(wine, disc, disc, runtime_exit=1603, phase2_exit=0 if phase2_runs else None),
                    f"{answer}: phase2.exe " + ("runs after it" if phase2_runs else "does not run"))

    # A phase2.exe that is no program: the system's reason names the file, never a bare insert.
    disc = lay_out(wine, "badexe")
    (disc / "phase2.exe").write_bytes(b"not a program at all\r\n" * 64)
    log = wine.out / "badexe.log"
    proc = launch(wine, disc, disc, log)
    answer_box(wine, "Install", "yes")
    look, error = answer_box(wine, "Cannot install", "ok")
    phase2 = wine.winpath(disc / "phase2.exe")
    check.that(look == ERROR_BOX and error.startswith(f"Cannot start {phase2}:\n") and "%1" not in error
               and len(error.splitlines()) == 2, f"a bad program is told with a filled reason: {error!r}")
    check.equal(finish(wine, proc), 1, "bad phase2.exe: exit code 1")

    # setup.inf in UTF-8 without a mark, blanks around the name; an empty first line is told as an
    # unreadable setup.inf, never a question about nothing.
    disc = lay_out(wine, "utf8", inf="  Café Ωμέγα \t\r\nphase2-args=/x\r\n".encode("utf-8"))
    proc = launch(wine, disc, disc, wine.out / "utf8.log")
    check.equal(answer_box(wine, "Install", "no")[1], "Do you wish to install Café Ωμέγα?",
                "UTF-8 without a mark, trimmed")
    check.equal(finish(wine, proc), 0, "UTF-8 without a mark, No: exit code 0")
    disc = lay_out(wine, "emptyname", inf=b"  \r\nphase2-args=/S\r\n")
    log = wine.out / "emptyname.log"
    proc = launch(wine, disc, disc, log)
    check.equal(answer_box(wine, "Cannot install", "ok"), ("buttons=ok icon=none", "Cannot open setup.inf"),
                "an empty first line: told as an unreadable setup.inf")
    check.equal(finish(wine, proc), 1, "empty first line: exit code 1")
    check.equal(log_lines(log), [], "empty first line: nothing started")

    # A usage error: the usage with the fault, nothing started, 87; quiet: no box at all.
    for switches in (["/silent"], ["/log"], ["/quite", "-x"], ["--help"]):
        disc = lay_out(wine, "usage" + "".join(switches).replace("/", "-"))
        log = wine.out / ("usage" + "".join(switches).replace("/", "-") + ".log")
        proc = launch(wine, disc, disc, log, *switches)
        look, text = answer_box(wine, "Setup", "ok")
        check.that(look == ERROR_BOX and "setup [/quiet] [/log FILE] [/?]" in text
                   and (text.startswith("Unknown switch") or text.startswith("/log needs")),
                   f"{switches}: the fault and the usage are shown: {text!r}")
        check.equal(finish(wine, proc), 87, f"{switches}: exit code 87")
        check.equal(log_lines(log), [], f"{switches}: nothing started")
    temp = windows_temp(wine)
    for switches in (["/quiet", "/passive"], ["/log", "/quiet"], ["/qn", "/s"], ["/q", "--help"]):
        what = " ".join(switches)
        disc = lay_out(wine, "usagequiet" + "".join(switches).replace("/", "-"))
        log = wine.out / ("usagequiet" + "".join(switches).replace("/", "-") + ".log")
        default_log = fresh(temp / "Demo Game-setup.log")
        check.equal(run_unattended(wine, disc, disc, log, *switches), 87, f"quiet {what}: no box, exit code 87")
        check.equal(log_lines(log), [], f"quiet {what}: nothing started")
        steps = [line[20:] for line in log_lines(default_log)]
        check.that(any(s.startswith("Usage error: ") for s in steps) and steps[-1:] == ["Exit code 87"],
                   f"quiet {what}: the usage error is in the default log: {steps!r}")

    # A product name of 254 characters is asked about whole.
    name = "N" * 200 + "ame" + "e" * 51
    disc = lay_out(wine, "long", inf=(name + "tail beyond the limit\n").encode())
    proc = launch(wine, disc, disc, wine.out / "long.log")
    check.equal(answer_box(wine, "Install", "no")[1], f"Do you wish to install {name}?", "a 254-character name is asked whole")
    check.equal(finish(wine, proc), 0, "long name, No: exit code 0")

    # /? shows the usage and does nothing else.
    disc = lay_out(wine, "help")
    log = wine.out / "help.log"
    proc = launch(wine, disc, disc, log, "/?")
    look, text = answer_box(wine, "Setup", "ok")
    check.equal(look, "buttons=ok icon=information", "the usage box: OK with the information icon")
    check.that(text.startswith("setup [/quiet] [/log FILE] [/?]") and "3010" in text and "1641" in text and "87" in text
               and "%TEMP%\\<product>-setup.log" in text, f"the usage is shown: {text!r}")
    check.equal(finish(wine, proc), 0, "/?: exit code 0")
    check.equal(log_lines(log), [], "/?: nothing started")

    # Unattended from the Unicode folder, started elsewhere: no box at all (a box would stay
    # unanswered and the run would not end), both installers in turn, the log written, and the
    # exit code from the installers' codes. Each setup.inf in another encoding.
    name = "Café Диск Ω"
    quiet_cases = [
        # switches, setup.inf bytes, runtime exit (None: missing), phase 2 exit (None: not run), launcher's exit
        (["/quiet", "/log"], "\ufeff" + name + "\r\n", "utf-8", 3010, 0, 3010),
        (["-Q", "-LOG"], "\ufeff" + name + "\r\n", "utf-16-le", 0, 5, 5),
        (["/s", "/Log"], name + "\r\n", "utf-16-be-bom", 0, 0, 0),
        (["/Quiet", "/log"], "\ufeff" + name + "\r\n", "utf-8", 1638, 1638, 0),
        (["/q", "/log"], "\ufeff" + name + "\r\n", "utf-8", None, 0, 1),
        (["/q", "/log"], name + "\r\n", "utf-8", 1603, None, 1603),  # no mark: UTF-8 all the same
        (["/q", "/log"], name + "\r\n", "utf-8", 1602, None, 1602),
        (["/q", "/log"], "\ufeff" + name + "\r\n", "utf-8", 1641, None, 1641),
        (["/q", "/log"], "\ufeff" + name + "\r\n", "utf-8", 3010, 1641, 1641),
    ]
    for i, (switches, inf, encoding, runtime_exit, phase2_exit, want) in enumerate(quiet_cases):
        what = f"quiet {' '.join(switches)}, {encoding}, installers {runtime_exit}/{phase2_exit}"
        data = (b"\xfe\xff" + inf.encode("utf-16-be")) if encoding == "utf-16-be-bom" else inf.encode(encoding)
        disc = lay_out(wine, f"quiet{i}", inf=data, runtime=runtime_exit is not None, folder=UNICODE_FOLDER)
        here = elsewhere(wine, f"quiet{i}")
        (here.parent / "журнал").mkdir()
        setup_log = here.parent / "журнал" / "setup.log"
        log = wine.out / f"quiet{i}.log"
        code = run_unattended(wine, disc, here, log, *switches, wine.winpath(setup_log), runtime_exit=runtime_exit,
                              phase2_exit=phase2_exit)
        check.equal(code, want, f"{what}: no box, exit code")
        check.equal(log_lines(log), installer_runs(wine, disc, here, runtime_exit, phase2_exit),
                    f"{what}: installers in order, /Q for the runtime, in the current folder, none after a failure or 1641")
        steps = [line[20:] for line in log_lines(setup_log)]  # after "YYYY-MM-DD HH:MM:SS "
        runtime, phase2 = wine.winpath(disc / "runtime-setup.exe"), wine.winpath(disc / "phase2.exe")
        expected = [f"Product from {wine.winpath(disc / 'setup.inf')}: {name}",
                    f"Do you wish to install {name}? Yes (quiet)",
                    f'Starting "{runtime}" /Q']
        expected += [f"Exit code {runtime_exit} from {runtime}"] if runtime_exit is not None else []
        if phase2_exit is not None:
            expected += [f'Starting "{phase2}"', f"Exit code {phase2_exit} from {phase2}"]
        expected += [f"Exit code {want}"]
        check.that(all(e in steps for e in expected) and steps[0].startswith("Setup started from")
                   and (phase2_exit is not None or not any(s.startswith(f'Starting "{phase2}"') for s in steps)),
                   f"{what}: the log holds every step: {steps!r}")
        if runtime_exit is None:
            check.that(any(s.startswith(f"Cannot start {runtime}: ") and len(s) > len(runtime) + 15 and "%1" not in s
                           for s in steps), f"{what}: the failed start is logged with its reason")

    # A silent install end to end: setup.inf's quiet settings and the arguments after "--" reach
    # the installers; interactively the plain settings do.
    inf = ("Silent Game\r\nphase2-args=/lang en\r\nphase2-quiet-args=/S /D=C:\\Games\r\n"
           "runtime-args=/passive\r\nruntime-quiet-args=/quiet /norestart\r\n").encode()
    disc = lay_out(wine, "silent", inf=inf)
    log = wine.out / "silent.log"
    default_log = fresh(temp / "Silent Game-setup.log")
    code = run_unattended(wine, disc, disc, log, "/quiet", "--", "/dir", "C:\\Program Files\\Game")
    check.equal(code, 0, "silent install: exit code 0")
    check.equal(log_lines(log), installer_runs(wine, disc, disc, runtime_args=" /quiet /norestart",
                                               phase2_args=' /S /D=C:\\Games /dir "C:\\Program Files\\Game"'),
                "quiet: the quiet settings and the arguments after -- reach the installers")
    steps = [line[20:] for line in log_lines(default_log)]
    check.that(steps[:1] and steps[0].startswith("Setup started from") and steps[-1:] == ["Exit code 0"],
               f"quiet without /log: the log is in %TEMP%: {steps!r}")
    disc = lay_out(wine, "notsilent", inf=inf)
    log = wine.out / "notsilent.log"
    proc = launch(wine, disc, disc, log, "--", "/x")
    answer_box(wine, "Install", "yes")
    check.equal(finish(wine, proc), 0, "interactive with settings: exit code 0")
    check.equal(log_lines(log), installer_runs(wine, disc, disc, runtime_args=" /passive", phase2_args=" /lang en /x"),
                "interactive: the plain settings and the arguments after --")

    # The default log's name from a product name no file may carry.
    disc = lay_out(wine, "oddname", inf="Café: Ω/2 <b>\r\n".encode("utf-8"))
    default_log = fresh(temp / "Café_ Ω_2 _b_-setup.log")
    code = run_unattended(wine, disc, disc, wine.out / "oddname.log", "/q")
    check.equal(code, 0, "odd product name: exit code 0")
    check.that(default_log.is_file(), "the default log's name has the product's forbidden characters replaced")

    # A log that cannot be opened: a quiet run ends with the system's code before anything starts;
    # interactively a box says so and the run goes on.
    disc = lay_out(wine, "nolog")
    log = wine.out / "nolog.log"
    missing = wine.winpath(wine.out / "no such folder" / "setup.log")
    check.equal(run_unattended(wine, disc, disc, log, "/q", "/log", missing), 3,
                "quiet, the log's folder is missing: exit code 3 (path not found)")
    check.equal(log_lines(log), [], "quiet, no log: nothing started")
    proc = launch(wine, disc, disc, log, "/log", missing)
    look, text = answer_box(wine, "Cannot install", "ok")
    check.that(look == "buttons=ok icon=warning" and text.startswith(f"Cannot open the log {missing}:\n") and "%1" not in text,
               f"interactive, no log: told: {text!r}")
    answer_box(wine, "Install", "yes")
    check.equal(finish(wine, proc), 0, "interactive, no log: the install goes on")
    check.equal(log_lines(log), installer_runs(wine, disc, disc), "interactive, no log: both installers ran")
check.done()
