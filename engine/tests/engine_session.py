"""Talks to engine_driver.exe under Wine: one command line in, one answer line out."""
from __future__ import annotations

import subprocess
import threading
import time

from wine_harness import Wine


class EngineSession:
    def __init__(self, wine: Wine, timeout: float = 60):
        self.wine = wine
        self.timeout = timeout
        self.proc = subprocess.Popen([str(wine.loader), str(wine.exe("engine_driver.exe"))], cwd=wine.out,
                                     env=wine.env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, encoding="utf-8", errors="replace",
                                     start_new_session=True)
        first = self._line()
        if first != "ready":
            raise RuntimeError(f"engine_driver did not start: {first!r}")

    def _line(self) -> str:
        # A hang in the library is a failure, not a stuck test.
        result: list[str] = []
        reader = threading.Thread(target=lambda: result.append(self.proc.stdout.readline()), daemon=True)
        reader.start()
        reader.join(self.timeout)
        if not result:
            self.close()
            raise TimeoutError(f"engine_driver gave no answer in {self.timeout} s")
        return result[0].strip()

    def raw(self, line: str) -> str:
        self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()
        return self._line()

    def call(self, line: str) -> int:
        """Runs a command whose answer is "= N" and returns N; anything else raises."""
        answer = self.raw(line)
        if not answer.startswith("= "):
            raise RuntimeError(f"{line!r} answered {answer!r} (driver exit {self.proc.poll()})")
        return int(answer.split()[1])

    def values(self, line: str) -> list[int]:
        answer = self.raw(line)
        if not answer.startswith("= "):
            raise RuntimeError(f"{line!r} answered {answer!r} (driver exit {self.proc.poll()})")
        return [int(v) for v in answer.split()[1:]]

    def alive(self) -> bool:
        return self.proc.poll() is None

    def wait_until(self, line: str, want: int, seconds: float) -> tuple[bool, float]:
        """Polls a command until it answers `want`; returns (reached, seconds taken)."""
        start = time.monotonic()
        while time.monotonic() - start < seconds:
            if self.call(line) == want:
                return True, time.monotonic() - start
            time.sleep(0.1)
        return False, time.monotonic() - start

    def close(self) -> int | None:
        if self.proc.poll() is None:
            try:
                self.proc.stdin.write("quit\n")
                self.proc.stdin.flush()
                self.proc.wait(20)
            except (OSError, subprocess.TimeoutExpired):
                Wine.stop(self.proc)
        return self.proc.returncode
