"""Runs one native benchmark program of the host build and passes its ratios through."""
import os
import subprocess
import sys


def run_native(*relative: str) -> None:
    host = os.environ.get("ORVEL_HOST_DIR", "build/host")
    program = os.path.join(host, "bench", *relative)
    if not os.path.exists(program):
        sys.exit(f"{program} is not built")
    result = subprocess.run([program], capture_output=True, text=True, timeout=300)
    sys.stdout.write(result.stdout)
    sys.stderr.write(result.stderr)
    sys.exit(result.returncode or (1 if result.stderr else 0))
