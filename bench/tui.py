#!/usr/bin/env python3
"""Start-up and memory of the terminal program, on a pseudo-terminal.

    bench/tui.py BUILD_DIR [RUNS]

Starts BUILD_DIR/tallywick-tui RUNS times (default 20) on an 80 x 24
pseudo-terminal with its own HOME and XDG folders, and measures the time
from the start of the process until its first drawn screen (the strip's
marks have arrived on the terminal), then its resident memory (VmRSS, VmHWM)
at that moment and after a plot, the tape and the unit panel are shown.
Prints the median with (min ... max) of each figure.
"""
import fcntl
import os
import pty
import select
import shutil
import statistics
import struct
import sys
import tempfile
import termios
import time


def read_until(fd, marker, deadline):
    seen = b""
    while marker not in seen:
        left = deadline - time.monotonic()
        if left <= 0:
            raise TimeoutError(marker)
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                raise TimeoutError(marker)
            if not chunk:
                raise TimeoutError(marker)
            seen += chunk
    return seen


def drain(fd, seconds):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                os.read(fd, 65536)
            except OSError:
                return


def memory(pid):
    values = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, rest = line.partition(":")
            if key in ("VmRSS", "VmHWM"):
                values[key] = int(rest.split()[0])
    return values


def run(program, scratch):
    env = {
        "PATH": "/usr/bin:/bin",
        "TERM": "xterm-256color",
        "LANG": "C.UTF-8",
        "HOME": os.path.join(scratch, "home"),
        "XDG_CONFIG_HOME": os.path.join(scratch, "config"),
        "XDG_STATE_HOME": os.path.join(scratch, "state"),
        "XDG_RUNTIME_DIR": os.path.join(scratch, "runtime"),
    }
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 24, 80, 0, 0))
        os.execve(program, [program], env)
    try:
        read_until(fd, "ALG".encode(), start + 10)
        first = time.monotonic() - start
        at_start = memory(pid)
        for keys in (b"g[x^2]\r", b"\x12", b"\x0b", b"2*(3+4)\r"):
            os.write(fd, keys)
            drain(fd, 0.2)
        after = memory(pid)
        os.write(fd, b"\x11")  # Ctrl+q
        drain(fd, 0.3)
    finally:
        try:
            os.kill(pid, 9)
        except ProcessLookupError:
            pass
        os.waitpid(pid, 0)
        os.close(fd)
    return first, at_start, after


def summary(values, unit, scale=1.0):
    values = [v * scale for v in values]
    return f"{statistics.median(values):.1f} {unit} ({min(values):.1f} ... {max(values):.1f})"


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    program = os.path.abspath(os.path.join(build, "tallywick-tui"))
    scratch = tempfile.mkdtemp(prefix="tallywick-bench-")
    try:
        for sub in ("home", "config", "state", "runtime"):
            os.makedirs(os.path.join(scratch, sub), mode=0o700)
        results = [run(program, scratch) for _ in range(runs)]
    finally:
        shutil.rmtree(scratch)
    print(f"tallywick-tui, {runs} runs on an 80 x 24 pseudo-terminal")
    print("  start to first screen:", summary([r[0] for r in results], "ms", 1000))
    print("  VmRSS at first screen:", summary([r[1]["VmRSS"] for r in results], "MiB", 1 / 1024))
    print("  VmRSS with plot, tape, units:", summary([r[2]["VmRSS"] for r in results], "MiB", 1 / 1024))
    print("  VmHWM (peak) by then:", summary([r[2]["VmHWM"] for r in results], "MiB", 1 / 1024))


if __name__ == "__main__":
    main()
