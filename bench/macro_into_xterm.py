#!/usr/bin/env python3
"""A 1,000-character macro sent into a real xterm by the composer's Send, beside `xdotool
type` of the same text with its default delay and with --delay 1: the time from the start
of each command until the last character has arrived, every character checked.

Run under a private X server:  tests/support/with-xvfb.sh -- bench/macro_into_xterm.py BUILD
Prints one line per method and run, then the medians."""

import os
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 3
LINE = "The quick brown fox jumps over the lazy dog; 0123456789, \"quotes\" & <tags>! é€ "


def macro_text():
    text, column = "", 0
    while len(text) < 1000:
        for c in LINE:
            if len(text) == 1000:
                break
            if column == 59 and len(text) < 999:
                text += "\n"
                column = 0
                continue
            text += c
            column += 1
    return text


def wait_for(path, size, deadline):
    while time.monotonic() < deadline:
        if os.path.getsize(path) >= size:
            return time.monotonic()
        time.sleep(0.001)
    return None


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    sender = os.path.join(build, "bench", "macro_send")
    work = tempfile.mkdtemp(prefix="quovel-bench-")
    sink = os.path.join(work, "sink")
    text = macro_text()
    assert len(text) == 1000
    with open(os.path.join(work, "macro.txt"), "w", encoding="utf-8") as f:
        f.write(text)
    # xterm hands a typed Return to its program as CR.
    expected = text.replace("\n", "\r").encode("utf-8")
    env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
    xterm = subprocess.Popen(
        ["xterm", "-T", "BenchSink", "-geometry", "80x24+40+40", "-e", "sh", "-c",
         'stty raw -echo; printf ready > "$0.ready"; exec cat > "$0"', sink], env=env)
    try:
        while not os.path.exists(sink + ".ready"):
            time.sleep(0.02)
        window = subprocess.run(["xdotool", "search", "--sync", "--name", "^BenchSink$"],
                                capture_output=True, text=True).stdout.split()[0]
        methods = [
            ("quovel macro Send", [sender, os.path.join(work, "macro.txt")]),
            ("xdotool type (default delay)", ["xdotool", "type", "--file",
                                              os.path.join(work, "macro.txt")]),
            ("xdotool type --delay 1", ["xdotool", "type", "--delay", "1", "--file",
                                        os.path.join(work, "macro.txt")]),
        ]
        results = {name: [] for name, _ in methods}
        for run in range(RUNS):
            for name, argv in methods:
                subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)
                mark = os.path.getsize(sink)
                start = time.monotonic()
                subprocess.run(argv, check=False, capture_output=True)
                end = wait_for(sink, mark + len(expected), start + 20)
                time.sleep(0.2)  # anything more than expected would arrive now
                with open(sink, "rb") as f:
                    got = f.read()[mark:]
                # libxdo types a line break as Linefeed, which xterm hands on as LF.
                right = got == expected or got.replace(b"\n", b"\r") == expected
                wrong = sum(1 for a, b in zip(got.replace(b"\n", b"\r"), expected) if a != b)
                wrong += abs(len(got) - len(expected))
                took = (end - start) * 1000 if end else float("inf")
                results[name].append((took, right))
                print(f"run {run + 1}  {name:30s} {took:9.1f} ms  "
                      f"{'all right' if right else f'{wrong} bytes wrong'}", flush=True)
        print()
        for name, rows in results.items():
            times = [t for t, _ in rows]
            print(f"median {name:30s} {statistics.median(times):9.1f} ms  "
                  f"{sum(r for _, r in rows)}/{len(rows)} runs with every character right")
    finally:
        xterm.terminate()
        xterm.wait()


if __name__ == "__main__":
    main()
