"""Runs the built Windows programs under Wine for the end-to-end tests.

One prefix per build tree (created once, reused), a virtual X display per test, a HOME whose
ALSA default device is a raw PCM file sink, timeouts, screenshots and the test driver.
Machines that cannot execute 32-bit x86 code run the same tests on the win64 build.
"""
from __future__ import annotations

import contextlib
import errno
import fcntl
import math
import os
import shutil
import signal
import struct
import subprocess
import sys
import threading
import time
from pathlib import Path

WINE32 = Path("/usr/lib/wine/wine")
WINE64 = Path("/usr/lib/wine/wine64")
WINESERVER = Path("/usr/lib/wine/wineserver")


def can_run_32bit() -> bool:
    """True where a 32-bit ELF executes; some machines answer "Exec format error"."""
    try:
        subprocess.run([str(WINE32), "--version"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60, check=False)
        return True
    except OSError as e:
        if e.errno in (errno.ENOEXEC, errno.ENOENT):
            return False
        raise
    except subprocess.TimeoutExpired:
        return False


def choose_arch() -> str:
    forced = os.environ.get("ORVEL_E2E_ARCH")
    if forced in ("win32", "win64"):
        return forced
    return "win32" if can_run_32bit() else "win64"


def built_programs(arch: str) -> Path:
    """The folder of the chosen build's programs and libraries, side by side as they ship."""
    return Path(os.environ[f"ORVEL_{arch.upper()}_DIR"]).resolve() / "bin"


class TimedOut(RuntimeError):
    pass


class Wine:
    """A test's view of Wine: use as a context manager so the display and wineserver end with it."""

    def __init__(self, name: str, display: bool = True, arch: str | None = None):
        """`arch` picks a build other than the one this machine runs best (win64 runs everywhere)."""
        self.name = name
        self.arch = arch or choose_arch()
        self.work = Path(os.environ.get("ORVEL_E2E_WORK", "/tmp/orvel-e2e")).resolve()
        self.bin = built_programs(self.arch)
        self.loader = WINE32 if self.arch == "win32" else WINE64
        self.prefix = self.work / f"prefix-{self.arch}"
        self.home = self.work / "home"
        self.out = self.work / "tests" / name
        self.sink = self.home / "sink.raw"
        self._sink_marks: dict[int, dict[Path, int]] = {}
        # Where Wine's debugger writes a minidump of any program of the prefix that crashes.
        self.dump = self.work / f"crash-{self.arch}.mdmp"
        self._started = 0.0
        self.want_display = display
        self._xvfb: subprocess.Popen | None = None
        self.display = ""
        # Set for a while by a part of the session, such as the real-time sink's server address.
        self.extra_env: dict[str, str] = {}
        print(f"e2e[{name}]: running the {self.arch} build under {self.loader.name}", flush=True)

    # -- lifetime ---------------------------------------------------------------------------
    def __enter__(self) -> "Wine":
        self._started = time.time()
        if self.out.exists():
            shutil.rmtree(self.out)
        self.out.mkdir(parents=True)
        self._make_home()
        self.ensure_prefix()
        self.forget_kept_state()
        if self.want_display:
            self._start_display()
        self._start_session()
        return self

    def _start_session(self) -> None:
        """Starts the prefix's background processes (services, the desktop) with no pipes of ours:
        started by a tested program instead, they would inherit its output pipes and keep them
        open, so reading that program's output would wait for them."""
        warm = [str(self.loader), "cmd.exe", "/c", "exit"]
        driver = self.bin / "windriver.exe"
        if self.display and driver.exists():  # a window query brings the desktop process up too
            warm = [str(self.loader), str(driver), "wait", "--caption", "\x01none", "--timeout", "0"]
        with contextlib.suppress(subprocess.TimeoutExpired):
            subprocess.run(warm, env=self.env(), cwd=self.out, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120, check=False)

    def __exit__(self, *exc) -> None:
        self.kill_server()
        if self._xvfb:
            self._xvfb.terminate()
            with contextlib.suppress(subprocess.TimeoutExpired):
                self._xvfb.wait(10)
            if self._xvfb.poll() is None:
                self._xvfb.kill()

    def kept_state_folders(self) -> list[Path]:
        """The player's own folder in each user's application data, where it keeps its state between runs."""
        return sorted((self.prefix / "drive_c" / "users").glob("*/AppData/Roaming/orvel3"))

    def forget_kept_state(self) -> None:
        """Every test starts as a first run: the prefix is shared, and a player another test ended kept its list."""
        for folder in self.kept_state_folders():
            shutil.rmtree(folder, ignore_errors=True)

    def env(self, **extra: str) -> dict[str, str]:
        # Wine's own tracing stays off unless ORVEL_WINEDEBUG names channels (+seh, say) to chase a fault.
        env = dict(os.environ)
        env.update(WINEPREFIX=str(self.prefix), WINEDEBUG=os.environ.get("ORVEL_WINEDEBUG", "-all"), HOME=str(self.home),
                   WINEDLLOVERRIDES="mscoree,mshtml=", LANG="C.UTF-8", WINEARCH=self.arch)
        env.pop("XDG_RUNTIME_DIR", None)  # no PulseAudio: Wine falls back to ALSA, our sink
        if self.display:
            env["DISPLAY"] = self.display
        else:
            env.pop("DISPLAY", None)
        env.update(self.extra_env)
        env.update(extra)
        return env

    def _make_home(self) -> None:
        self.home.mkdir(parents=True, exist_ok=True)
        # Every program's sound goes to one raw file: "did it play" becomes "did it grow, and is it loud".
        (self.home / ".asoundrc").write_text(
            # Fixed format (S16_LE, stereo, 44100 Hz) so the sink can be measured as 16-bit samples.
            "pcm.!default {\n  type plug\n  slave {\n    pcm \"orvelsink\"\n    format S16_LE\n"
            "    channels 2\n    rate 44100\n  }\n}\n"
            "pcm.orvelsink {\n  type file\n  slave.pcm \"null\"\n"
            f"  file \"{self.sink}\"\n  format \"raw\"\n  truncate false\n}}\n"
            "pcm.null {\n  type null\n}\n")

    def ensure_prefix(self) -> None:
        self.work.mkdir(parents=True, exist_ok=True)
        with open(self.work / "prefix.lock", "w") as lock:
            fcntl.flock(lock, fcntl.LOCK_EX)
            if (self.prefix / ".orvel-ready").exists():
                return
            if self.prefix.exists():
                shutil.rmtree(self.prefix)
            started = time.monotonic()
            subprocess.run([str(self.loader), "wineboot", "-i"], env=self.env(DISPLAY=""),
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300, check=False)
            self.wait_server()
            self.reg_add(r"HKCU\Software\Wine\Drivers", "Audio", "alsa")
            self.reg_add(r"HKCU\Software\Wine\WineDbg", "ShowCrashDialog", 0, "REG_DWORD")
            # A windowed program's crash report would reach no output: a minidump keeps it.
            self.reg_add(r"HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug", "Debugger",
                         f'winedbg --minidump "{self.winpath(self.dump)}" %ld %ld')
            self.wait_server()
            (self.prefix / ".orvel-ready").touch()
            print(f"e2e: created {self.prefix} in {time.monotonic() - started:.1f} s", flush=True)

    def crash_report(self) -> str:
        """The registers and backtrace of a program that crashed during this test, from the
        minidump Wine's debugger wrote (moved to the test's folder), or "" when none did."""
        if not self.dump.exists() or self.dump.stat().st_mtime < self._started:
            return ""
        kept = self.out / "crash.mdmp"
        shutil.move(self.dump, kept)
        try:
            r = subprocess.run([str(self.loader), "winedbg", self.winpath(kept)], env=self.env(DISPLAY=""),
                               stdin=subprocess.DEVNULL, capture_output=True, text=True, errors="replace",
                               timeout=300, check=False)
        except subprocess.TimeoutExpired:
            return f"{kept} (the debugger did not read it in time)"
        return f"{kept}:\n{r.stdout}"

    def reg_add(self, key: str, name: str, value, kind: str = "REG_SZ") -> None:
        subprocess.run([str(self.loader), "reg", "add", key, "/v", name, "/t", kind, "/d", str(value), "/f"],
                       env=self.env(DISPLAY=""), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=120, check=False)

    def wait_server(self) -> None:
        subprocess.run([str(WINESERVER), "-w"], env=self.env(), timeout=300, check=False)

    def kill_server(self) -> None:
        """Ends every process of this prefix, and only of this prefix."""
        subprocess.run([str(WINESERVER), "-k"], env=self.env(), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60, check=False)

    def _start_display(self) -> None:
        read_end, write_end = os.pipe()
        self._xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as r:
            while not number.endswith(b"\n"):
                chunk = r.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.display = ":" + number.decode().strip()

    # -- programs ---------------------------------------------------------------------------
    def exe(self, name: str) -> Path:
        """A built program or library of the chosen build."""
        path = self.bin / name
        if not path.exists():
            raise FileNotFoundError(f"{path} is not built")
        return path

    def version_text(self, name: str = "ORVEL_RELEASE_TEXT") -> str:
        """A version as the build wrote it for the version resources (the release's by default)."""
        header = (self.bin.parent / "generated" / "orvel_version.h").read_text()
        for line in header.splitlines():
            if line.startswith(f"#define {name} "):
                return line.split(None, 2)[2].strip('"')
        raise KeyError(f"{name} is not in the build's version header")

    @staticmethod
    def winpath(path: Path | str) -> str:
        """The Windows name of a Unix path through Wine's Z: drive."""
        return "Z:" + str(Path(path).resolve()).replace("/", "\\")

    def start(self, program: Path | str, *args: str, cwd: Path | None = None, output: Path | None = None,
              **env: str) -> subprocess.Popen:
        """Starts a program in the background; the caller ends it (or the test's wineserver -k does).
        Its output comes through pipes, or is appended to `output`: a program that runs long and
        is never read (a player) must not, once a pipe is full, block in its next write (the
        system's media libraries write warnings on every damaged file)."""
        if output is None:
            streams = dict(stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        else:
            log = open(output, "a")
            streams = dict(stdout=log, stderr=subprocess.STDOUT)
        try:
            return subprocess.Popen([str(self.loader), str(program), *map(str, args)], cwd=cwd or self.out,
                                    env=self.env(**env), text=True, errors="replace", start_new_session=True,
                                    **streams)
        finally:
            if output is not None:
                log.close()

    def run(self, program: Path | str, *args: str, timeout: float = 60, cwd: Path | None = None,
            **env: str) -> subprocess.CompletedProcess:
        """Runs a program to its end and returns its exit code and output; a hang is a failure."""
        proc = self.start(program, *args, cwd=cwd, **env)
        # Read on threads and wait for the process itself, not for the end of its pipes: a
        # process it started may hold them open long after it has ended.
        out: list[str] = []
        err: list[str] = []
        readers = [threading.Thread(target=lambda s=s, b=b: b.extend(iter(s.readline, "")), daemon=True)
                   for s, b in ((proc.stdout, out), (proc.stderr, err))]
        for r in readers:
            r.start()
        try:
            proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.stop(proc)
            raise TimedOut(f"{Path(str(program)).name} {' '.join(map(str, args))} ran longer than {timeout} s")
        for r in readers:
            r.join(2)
        return subprocess.CompletedProcess(proc.args, proc.returncode, "".join(out), "".join(err))

    @staticmethod
    def stop(proc: subprocess.Popen) -> None:
        """Ends a program this test started, by its process group."""
        if proc.poll() is None:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(proc.pid, signal.SIGKILL)
            with contextlib.suppress(subprocess.TimeoutExpired):
                proc.communicate(timeout=10)

    def driver(self, *args: str, timeout: float = 60) -> subprocess.CompletedProcess:
        """Runs our Win32 test driver (windriver.exe); it reports through its exit code and stdout."""
        return self.run(self.exe("windriver.exe"), *args, timeout=timeout)

    def screenshot(self, name: str) -> Path:
        path = self.out / f"{name}.png"
        subprocess.run(["import", "-display", self.display, "-window", "root", str(path)],
                       timeout=60, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return path

    # -- sound ----------------------------------------------------------------------------
    def sink_files(self) -> list[Path]:
        """The sink and its continuations: ALSA's file plugin, not truncating, writes each new
        opening of the device to the next free name (sink.raw, sink.raw.0001, ...). Read in
        that order they are one stream."""
        def number(p: Path) -> int:
            suffix = p.name[len(self.sink.name) + 1:]
            return int(suffix) if suffix.isdigit() else 0
        files = [self.sink] if self.sink.exists() else []
        files += [p for p in self.sink.parent.glob(self.sink.name + ".*") if p.name[len(self.sink.name) + 1:].isdigit()]
        return sorted(files, key=number)

    def sink_size(self) -> int:
        """The bytes in the sink so far, usable as a mark for sink_rms. Two devices open at once
        (the player opens the next MCI file ahead) write to two files side by side, so a mark
        also keeps each file's own size: what came after it is each file's growth since."""
        sizes = {p: p.stat().st_size for p in self.sink_files()}
        total = sum(sizes.values())
        self._sink_marks.setdefault(total, sizes)
        return total

    def sink_rms(self, start: int = 0, end: int | None = None) -> float:
        """RMS (0..1) of the sink's bytes [start, end) read as 16-bit little-endian samples."""
        parts, offset = [], 0
        marked = self._sink_marks.get(start) if end is None and start else None
        for p in self.sink_files():
            size = p.stat().st_size
            if marked is not None:
                parts.append(p.read_bytes()[marked.get(p, 0):])
            elif offset + size > start and (end is None or offset < end):
                parts.append(p.read_bytes()[max(0, start - offset):None if end is None else max(0, end - offset)])
            offset += size
        data = b"".join(parts)
        data = data[: len(data) // 2 * 2]
        if not data:
            return 0.0
        samples = struct.unpack(f"<{len(data) // 2}h", data)
        return math.sqrt(sum(s * s for s in samples) / len(samples)) / 32768.0


class Check:
    """Collects failures so that one run reports every broken case, then exits non-zero."""

    def __init__(self) -> None:
        self.failures: list[str] = []
        self.known: list[tuple[str, bool]] = []

    def known_fault(self, ok: bool, what: str, why: str) -> bool:
        """A check today's build is known to fail (`why`): its failure is reported, not counted;
        once it holds the run fails, so that the mark goes when the fault is mended."""
        print(("UNEXPECTED PASS " if ok else "expected failure ") + f"{what} ({why})", flush=True)
        self.known.append((what, ok))
        return ok

    def that(self, ok: bool, what: str) -> bool:
        print(("ok   " if ok else "FAIL ") + what, flush=True)
        if not ok:
            self.failures.append(what)
        return ok

    def equal(self, actual, expected, what: str) -> bool:
        return self.that(actual == expected, f"{what}: got {actual!r}, want {expected!r}")

    def done(self) -> None:
        for what, ok in self.known:
            if ok:
                self.failures.append(f"{what}: holds now; remove its known-fault mark")
        if self.failures:
            print(f"{len(self.failures)} check(s) failed", flush=True)
            sys.exit(1)
        print("all checks passed", flush=True)
