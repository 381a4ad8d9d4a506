"""Hover, scanning and rest measured on the real keyboard, under Xvfb + openbox.

    tests/support/with-xvfb.sh -- dbus-run-session -- /usr/bin/python3 bench/access_live.py \
        build/quovel [--runs 40] [--dwell 500] [--idle-seconds 300] [--only PART ...]

PART is one of dwell, scan, fill, fill-grid, idle (default: all of them, in that order).

Dwell precision: the pointer jumps onto a key and rests there (an XTest motion, then XSync);
a terminal that timestamps every byte it receives tells when the key arrived. The lateness
is that time, from the clock read just before the motion was sent, less the dwell: it can
only overstate the real one (by the request's way to the server), so a negative figure is
a key that really came early. The goal is under one frame (16 ms) and never below 0. The
same from the clock read after the server had handled the motion is a lower bound.

Scanning: the keyboard's CPU time per step while it scans the Full and the QWERTY keyboard
one key at a time every 0.25 s, the pointer away.

Fill: the keyboard's CPU time per second while a dwell of 1 s runs on a key, its fill rising
(measured over the first 0.9 s of each dwell, the pointer then leaving the key). Fill-grid:
the same on a custom keyboard of 20 x 20 keys, which is drawn as one grid.

Idle cost: the keyboard's CPU time and wake-ups (voluntary context switches of all its
threads) while nothing happens, with hover on and off, the pointer far from the keyboard
and resting on a key (after the dwell there typed it), over --idle-seconds after a settling
time; the wake-ups as a count over that time.
"""

import argparse
import ctypes
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "integration"))
import quovel_it  # noqa: E402  (the end-to-end tests' helpers)

# A terminal program that writes "<CLOCK_MONOTONIC ns> <byte in hex>" for every byte typed.
STAMPER = r"""
import os, sys, time, tty
tty.setraw(0)
out = open(sys.argv[1], "w", buffering=1)
open(sys.argv[1] + ".ready", "w").close()
while True:
    data = os.read(0, 64)
    now = time.monotonic_ns()
    for b in data:
        out.write(f"{now} {b:02x}\n")
"""


class Pointer:
    """Moves the pointer with XTest on a connection of its own, synchronously."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("no X display")

    def rest_at(self, x, y):
        """The monotonic times in ns just before the motion was sent and once the server had
        handled it: the pointer came to rest between the two."""
        before = time.monotonic_ns()
        self.xtst.XTestFakeMotionEvent(self.display, -1, int(x), int(y), 0)
        self.x11.XSync(self.display, 0)
        return before, time.monotonic_ns()


# The custom keyboard type, and the size of the one written for it: drawn as one grid.
CUSTOM = 10
GRID = 20


def grid_keyboard():
    captions = [chr(ord("a") + i % 26).encode() for i in range(GRID * GRID)]
    captions[GRID + 3] = b"q"  # the key rested on, away from the edges
    captions[0] = b"z"
    return b"".join(v + b"\r\n" for v in [str(GRID).encode(), str(GRID).encode()] + captions)


def settings(hover_ms, scan_ms=0, keyboard=0):
    scan = "-1" if scan_ms else "0"
    # The grid tall enough for keys of more than a few pixels.
    height = "9000" if keyboard == CUSTOM else "1530"
    return quovel_it.settings_text([scan, "-1", str(scan_ms), "600", "3000", height, "25920",
                                    str(keyboard), "0", str(hover_ms), "0", "1", "0", "0", "0",
                                    "0"])


def stamped_bytes(path):
    try:
        with open(path) as f:
            return [(int(t), int(b, 16)) for t, b in (line.split() for line in f if line.strip())]
    except FileNotFoundError:
        return []


def keys_by_name(pid):
    keys = {}
    for node in quovel_it.walk(quovel_it.application(pid), into_hidden_menus=False):
        if node.role == "push button" and node.showing and not node.in_box:
            keys[node.name] = node
    return keys


def start(binary, processes, hover_ms, work, scan_ms=0, keyboard=0):
    if keyboard == CUSTOM:
        quovel_it.write_bytes(os.path.join(quovel_it.data_dir(), "CUSTOMQV.DAT"),
                              grid_keyboard())
    quovel_it.write_bytes(quovel_it.settings_path(), settings(hover_ms, scan_ms, keyboard))
    process = processes.start([binary], "quovel", env=quovel_it.quovel_environment())
    quovel_it.poll("the keyboard window",
                   lambda: quovel_it.windows_named("^Quovel$", pid=process.pid), 15)
    quovel_it.poll("the keyboard on the accessibility bus",
                   lambda: quovel_it.application(process.pid), 15)
    return process


def measure_dwell(binary, processes, work, runs, dwell_ms, pointer):
    sink = os.path.join(work, "stamped.out")
    script = os.path.join(work, "stamper.py")
    with open(script, "w") as f:
        f.write(STAMPER)
    terminal = processes.start(["xterm", "-T", "Stamper", "-geometry", "60x8+40+40", "-e",
                                "/usr/bin/python3", script, sink], "xterm")
    quovel_it.poll("the stamping terminal", lambda: os.path.exists(sink + ".ready"), 15)
    target = quovel_it.poll("its window", lambda: next(iter(
        quovel_it.windows_named("^Stamper$")), None), 15)
    keyboard = start(binary, processes, dwell_ms, work)
    quovel_it.run("xdotool", "windowactivate", "--sync", str(target))
    keys = quovel_it.poll("keys", lambda: (lambda k: k if "q" in k and "x" in k else None)(
        keys_by_name(keyboard.pid)), 10)
    pointer.rest_at(2, 2)
    time.sleep(0.5)  # the keyboard's tracking tick follows the terminal to the front

    captions = ["q", "w", "e", "r", "t", "y", "u", "i", "o", "p", "x", "c", "v", "b", "n", "m"]
    lateness, handled = [], []
    for run in range(runs):
        caption = captions[run % len(captions)]
        count = len(stamped_bytes(sink))
        sent, rested = pointer.rest_at(*keys[caption].centre)
        arrived = quovel_it.poll(f"{caption!r} at the target",
                                 lambda: stamped_bytes(sink)[count:], 5, interval=0.002)
        (stamp, byte), = arrived[:1]
        if byte != ord(caption):
            raise SystemExit(f"expected {caption!r}, the target got {chr(byte)!r}")
        lateness.append((stamp - sent) / 1e6 - dwell_ms)
        handled.append((stamp - rested) / 1e6 - dwell_ms)
    processes.stop(keyboard)
    processes.stop(terminal)
    return lateness, handled


def thread_counters(pid):
    """CPU nanoseconds and voluntary context switches, summed over the process's threads."""
    cpu = switches = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                cpu += int(f.read().split()[0])
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith("voluntary_ctxt_switches:"):
                        switches += int(line.split()[1])
        except FileNotFoundError:
            continue
    return cpu, switches


def counted(pid, seconds):
    """The CPU milliseconds and wake-ups of the process over the next seconds."""
    cpu0, switches0 = thread_counters(pid)
    began = time.monotonic()
    time.sleep(seconds)
    cpu1, switches1 = thread_counters(pid)
    return (cpu1 - cpu0) / 1e6, switches1 - switches0, time.monotonic() - began


def measure_idle(binary, processes, work, hover_ms, seconds, pointer, on_key):
    # A terminal to type into, so that a dwell on the key resting under the pointer delivers
    # its key as it would for a user (with nothing connected it would open a message box).
    terminal = processes.start(["xterm", "-T", "IdleTarget", "-geometry", "60x8+40+40"], "xterm")
    target = quovel_it.poll("the terminal", lambda: next(iter(
        quovel_it.windows_named("^IdleTarget$")), None), 15)
    keyboard = start(binary, processes, hover_ms, work)
    quovel_it.run("xdotool", "windowactivate", "--sync", str(target))
    pointer.rest_at(1919, 1079)  # far from the keyboard
    if on_key:
        keys = quovel_it.poll("keys", lambda: (lambda k: k if "q" in k else None)(
            keys_by_name(keyboard.pid)), 10)
        pointer.rest_at(*keys["q"].centre)
    time.sleep(3 + hover_ms / 1000)  # start-up's last work, and any dwell, settle
    cpu, wakeups, elapsed = counted(keyboard.pid, seconds)
    processes.stop(keyboard)
    processes.stop(terminal)
    return cpu * 60 / elapsed, wakeups


def measure_scan(binary, processes, work, keyboard_type, seconds, pointer):
    step_ms = 250
    keyboard = start(binary, processes, 0, work, scan_ms=step_ms, keyboard=keyboard_type)
    pointer.rest_at(1919, 1079)
    time.sleep(2)
    cpu, _, elapsed = counted(keyboard.pid, seconds)
    processes.stop(keyboard)
    return cpu / (elapsed * 1000 / step_ms)


def measure_fill(binary, processes, work, seconds, pointer, keyboard=0):
    """CPU ms per second of a running dwell of 1 s: the pointer rests on a key for 0.9 s (the
    dwell never fires), leaves the window, and rests on the other of two keys (coming back to
    the same key would not start a dwell again), until seconds of dwell were measured."""
    dwell_ms = 1000
    keyboard = start(binary, processes, dwell_ms, work, keyboard=keyboard)
    pointer.rest_at(1919, 1079)
    keys = quovel_it.poll("keys", lambda: (lambda k: k if "q" in k and "w" in k else None)(
        keys_by_name(keyboard.pid)), 10)
    time.sleep(1)
    cpu = elapsed = 0
    rests = 0
    while elapsed < seconds:
        pointer.rest_at(*keys["qw"[rests % 2]].centre)
        rests += 1
        spent, _, took = counted(keyboard.pid, 0.9)
        cpu, elapsed = cpu + spent, elapsed + took
        pointer.rest_at(1919, 1079)
        time.sleep(0.3)
    processes.stop(keyboard)
    return cpu / elapsed


def report_dwell(binary, processes, work, args, pointer):
    lateness, handled = measure_dwell(binary, processes, work, args.runs, args.dwell, pointer)
    for figures, what in ((lateness, "lateness"), (handled, "from the server's motion")):
        figures.sort()
        at = lambda share: figures[int(share * (len(figures) - 1))]
        print(f"RESULT dwell {args.dwell} ms, {len(figures)} rests, {what}: ms "
              f"median {statistics.median(figures):.2f} p90 {at(0.9):.2f} "
              f"p99 {at(0.99):.2f} min {figures[0]:.2f} max {figures[-1]:.2f} "
              f"below 0: {sum(1 for v in figures if v < 0)}, "
              f"16 ms or more: {sum(1 for v in figures if v >= 16)}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=40)
    parser.add_argument("--dwell", type=int, default=500)
    parser.add_argument("--idle-seconds", type=float, default=300)
    parser.add_argument("--seconds", type=float, default=20,
                        help="how long the scanning and the fill are measured")
    parser.add_argument("--only", nargs="+",
                        choices=("dwell", "scan", "fill", "fill-grid", "idle"),
                        default=("dwell", "scan", "fill", "fill-grid", "idle"))
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    work = tempfile.mkdtemp(prefix="quovel-bench-")
    processes = quovel_it.Processes(work)
    pointer = Pointer()
    try:
        if "dwell" in args.only:
            report_dwell(binary, processes, work, args, pointer)
        if "scan" in args.only:
            for keyboard_type, name in ((0, "Full"), (3, "QWERTY")):
                cpu = measure_scan(binary, processes, work, keyboard_type, args.seconds, pointer)
                print(f"RESULT scan step, {name}, 0.25 s: cpu {cpu:.3f} ms/step "
                      f"({args.seconds:g} s)")
        if "fill" in args.only:
            cpu = measure_fill(binary, processes, work, args.seconds, pointer)
            print(f"RESULT dwell fill running: cpu {cpu:.2f} ms/s ({args.seconds:g} s)")
        if "fill-grid" in args.only:
            cpu = measure_fill(binary, processes, work, args.seconds, pointer, CUSTOM)
            print(f"RESULT dwell fill running, {GRID} x {GRID} grid: cpu {cpu:.2f} ms/s "
                  f"({args.seconds:g} s)")
        if "idle" not in args.only:
            return
        for hover_ms, label in ((args.dwell, "hover on"), (0, "hover off")):
            for on_key, where in ((False, "pointer away"), (True, "pointer on a key")):
                cpu, wakeups = measure_idle(binary, processes, work, hover_ms,
                                            args.idle_seconds, pointer, on_key)
                print(f"RESULT idle, {label}, {where}: cpu {cpu:.3f} ms/min, "
                      f"wake-ups {wakeups} in {args.idle_seconds:g} s")
    finally:
        processes.stop_all()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    main()
