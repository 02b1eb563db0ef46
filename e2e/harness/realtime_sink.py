"""A sound sink that plays in real time, for tests that measure time in sound: gaps between
tracks, cut tails, what is heard while a dialog is open.

The ALSA file sink of wine_harness takes sound several times faster than real time. Here a
private sound server with a null sink, in the test's own folder, plays at the rate of the wall
clock; its monitor is recorded to a raw file (silence as zeros, 16-bit stereo at 44100 Hz), and
Wine is pointed at the server through its pulse audio driver for the test's programs.
"""
from __future__ import annotations

import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import tone_analysis
from wine_harness import Wine

SKIPPED = 77  # ctest's SKIP_RETURN_CODE for the Wine tests
BYTES_PER_SECOND = tone_analysis.RATE * tone_analysis.CHANNELS * 2
DRIVERS = r"HKCU\Software\Wine\Drivers"


class SinkUnavailable(RuntimeError):
    """This machine cannot run the sound server: tests that need it are skipped, not failed."""


class RealTimeSink:
    """Use as a context manager inside a `Wine` session; programs the session starts afterwards
    play into the server, and `pcm()` is what has been heard so far."""

    def __init__(self, wine: Wine, folder: str = "pulse"):
        self.wine = wine
        self.dir = wine.out / folder
        self.recording = self.dir / "sink.raw"
        self._server_pid: int | None = None
        self._recorder: subprocess.Popen | None = None
        self._own_dir: Path | None = None

    # -- lifetime ---------------------------------------------------------------------------
    def __enter__(self) -> "RealTimeSink":
        for tool in ("pulseaudio", "parec"):
            if not shutil.which(tool):
                raise SinkUnavailable(f"{tool} is not installed (scripts/bootstrap installs it)")
        self.dir.mkdir(parents=True, exist_ok=True)
        # A socket's path has room for about 100 bytes; a deep work folder gets a short one.
        runtime = self.dir
        if len(str(runtime / "native")) > 100:
            self._own_dir = runtime = Path(tempfile.mkdtemp(prefix="orvel-pulse-"))
        self.socket = runtime / "native"
        try:
            self._start_server(runtime)
            self._start_recorder()
            self._set_driver("pulse")
        except BaseException:
            self.__exit__()
            raise
        self.wine.extra_env["PULSE_SERVER"] = f"unix:{self.socket}"
        return self

    def __exit__(self, *exc) -> None:
        self.wine.extra_env.pop("PULSE_SERVER", None)
        if self._recorder is not None:
            # Stopped after the programs that played: the tail of what they played is kept.
            with contextlib.suppress(ProcessLookupError):
                self._recorder.send_signal(signal.SIGINT)
            try:
                self._recorder.wait(5)
            except subprocess.TimeoutExpired:
                self._recorder.kill()
                self._recorder.wait(5)
            self._recorder = None
        if self._server_pid is not None:
            self._set_driver("alsa")  # the prefix as the other tests know it
            with contextlib.suppress(ProcessLookupError):
                os.kill(self._server_pid, signal.SIGTERM)
            if not _gone(self._server_pid, 5):
                with contextlib.suppress(ProcessLookupError):
                    os.kill(self._server_pid, signal.SIGKILL)
            self._server_pid = None
        if self._own_dir is not None:
            shutil.rmtree(self._own_dir, ignore_errors=True)
            self._own_dir = None

    def _set_driver(self, name: str) -> None:
        """Wine's choice of sound driver for the programs started from now on. Run with the
        session's display: a program without one would leave the desktop without a graphics driver."""
        r = self.wine.run("reg", "add", DRIVERS, "/v", "Audio", "/t", "REG_SZ", "/d", name, "/f", timeout=120)
        if r.returncode != 0:
            raise SinkUnavailable(f"Wine's sound driver could not be set to {name}: {r.stdout}{r.stderr}")

    def _env(self, runtime: Path) -> dict[str, str]:
        env = dict(os.environ)
        env.pop("XDG_RUNTIME_DIR", None)
        env.update(PULSE_RUNTIME_PATH=str(runtime), HOME=str(runtime), PULSE_SERVER=f"unix:{self.socket}")
        return env

    def _start_server(self, runtime: Path) -> None:
        log = self.dir / "server.log"
        with open(log, "w") as out:
            # Shared memory through memfd lets only the first client be heard: the second one that
            # plays reaches the server as silence.
            r = subprocess.run(
                ["pulseaudio", "-n", "--daemonize=yes", "--exit-idle-time=-1", "--enable-memfd=no",
                 "--use-pid-file=yes", "--log-target=stderr",
                 "-L", f"module-null-sink sink_name=t rate={tone_analysis.RATE} channels={tone_analysis.CHANNELS}",
                 "-L", f"module-native-protocol-unix socket={self.socket} auth-anonymous=1"],
                env=self._env(runtime), cwd=runtime, stdin=subprocess.DEVNULL, stdout=out, stderr=out,
                timeout=60, check=False)
        pid_file = runtime / "pid"
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline and not (pid_file.exists() and self.socket.exists()):
            time.sleep(0.1)
        with contextlib.suppress(OSError, ValueError):
            self._server_pid = int(pid_file.read_text().split()[0])
        if r.returncode != 0 or self._server_pid is None or not self.socket.exists():
            tail = log.read_text(errors="replace").strip().splitlines()[-3:]
            raise SinkUnavailable(f"the sound server did not start (exit {r.returncode}): {' | '.join(tail)}")

    def _start_recorder(self) -> None:
        # Each sink its own recording, from its start.
        with open(self.recording, "wb") as out, open(self.dir / "parec.log", "w") as log:
            self._recorder = subprocess.Popen(
                ["parec", "-d", "t.monitor", "--raw", "--format=s16le", f"--rate={tone_analysis.RATE}",
                 f"--channels={tone_analysis.CHANNELS}", "--latency-msec=20"],
                env=self._env(self.socket.parent), stdin=subprocess.DEVNULL, stdout=out, stderr=log)
        # The null sink runs once its monitor is read: the file then grows at the wall clock's rate.
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            if self.size() >= BYTES_PER_SECOND // 10:
                return
            if self._recorder.poll() is not None:
                break
            time.sleep(0.05)
        raise SinkUnavailable(f"the recorder did not record ({(self.dir / 'parec.log').read_text().strip()})")

    # -- what was heard -----------------------------------------------------------------------
    def size(self) -> int:
        return self.recording.stat().st_size if self.recording.exists() else 0

    def seconds(self) -> float:
        """How much has been recorded: a mark in the recording's own time."""
        return self.size() / BYTES_PER_SECOND

    def pcm(self) -> bytes:
        return self.recording.read_bytes()

    def tracks(self) -> list[tone_analysis.Track]:
        return tone_analysis.tracks(self.pcm())


def _gone(pid: int, seconds: float) -> bool:
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return True
        time.sleep(0.05)
    return False


@contextlib.contextmanager
def realtime_sink_or_skip(wine: Wine):
    """The sink, or the test ends as skipped (exit 77) with the reason."""
    try:
        sink = RealTimeSink(wine).__enter__()
    except SinkUnavailable as e:
        print(f"skip: no real-time sound sink on this machine: {e}", flush=True)
        sys.exit(SKIPPED)  # through the session's own exit: its display and server end too
    try:
        yield sink
    finally:
        sink.__exit__()
