"""Pictures of a key while a dwell fills it, read back from the X server, to compare two builds.

    tests/support/with-xvfb.sh -- dbus-run-session -- /usr/bin/python3 bench/fill_live_shots.py \
        build/quovel FOLDER [--dwell 3000] [--rests 2]
    python3 bench/fill_live_shots.py --compare FOLDER1 FOLDER2

The keyboard runs under Xvfb with a long dwell, on the Full keyboard, on QWERTY and on a
custom keyboard of 20 x 20 keys (drawn as one grid). The pointer rests on the key "q" for a
while shorter than the dwell, leaves the window, and comes back, --rests times. Meanwhile the
key's area (with a margin of 3 pixels) is read from the root window as fast as it can be
(XGetImage), and every distinct picture is kept as FOLDER/<keyboard>-<n>.png, in the order
first seen; the key after the dwell is kept as well. Each height of the fill lasts
dwell / key height, far longer than a read, so every height is caught.

--kwin lets KWin (kwin_x11 --replace) take over the display from openbox first.

--compare tells whether two folders hold the same set of distinct pictures per keyboard
(the order and the count of repeats aside), by their pixels.
"""

import argparse
import ctypes
import hashlib
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "integration"))
import quovel_it  # noqa: E402
import access_live  # noqa: E402

MARGIN = 3
KEYBOARDS = (("full", 0), ("qwerty", 3), ("grid", access_live.CUSTOM))


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class Screen:
    """Reads rectangles of the root window on a connection of its own."""

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XDefaultRootWindow.restype = ctypes.c_ulong
        self.x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.x11.XGetImage.restype = ctypes.POINTER(XImage)
        self.x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                       ctypes.c_ulong, ctypes.c_int]
        self.x11.XFree.argtypes = [ctypes.c_void_p]
        self.display = self.x11.XOpenDisplay(None)
        self.root = self.x11.XDefaultRootWindow(self.display)

    def read(self, x, y, w, h):
        """The rectangle as rows of 32-bit pixels (blue, green, red, unused), ZPixmap."""
        image = self.x11.XGetImage(self.display, self.root, x, y, w, h, 0xFFFFFFFF, 2)
        if not image:
            raise SystemExit("XGetImage failed")
        ximage = image.contents
        assert ximage.bits_per_pixel == 32
        raw = ctypes.string_at(ximage.data, ximage.bytes_per_line * h)
        rows = b"".join(raw[row * ximage.bytes_per_line:][:4 * w] for row in range(h))
        self.x11.XFree(ctypes.c_void_p(ximage.data))
        self.x11.XFree(image)
        return rows


def rgb_of(pixels):
    rgb = bytearray(len(pixels) // 4 * 3)
    rgb[0::3], rgb[1::3], rgb[2::3] = pixels[2::4], pixels[1::4], pixels[0::4]
    return bytes(rgb)


def save_png(path, w, h, rgb):
    with tempfile.NamedTemporaryFile(suffix=".ppm", delete=False) as ppm:
        ppm.write(b"P6 %d %d 255\n" % (w, h) + rgb)
    subprocess.run(["convert", ppm.name, path], check=True)
    os.unlink(ppm.name)


def shoot(binary, folder, name, keyboard_type, dwell_ms, rests):
    work = tempfile.mkdtemp(prefix="quovel-shots-")
    processes = quovel_it.Processes(work)
    pointer = access_live.Pointer()
    screen = Screen()
    try:
        keyboard = access_live.start(binary, processes, dwell_ms, work, keyboard=keyboard_type)
        pointer.rest_at(1919, 1079)
        keys = quovel_it.poll("the key q", lambda: (lambda k: k if "q" in k else None)(
            access_live.keys_by_name(keyboard.pid)), 20)
        time.sleep(1)
        x, y, w, h = keys["q"].extents
        area = (x - MARGIN, y - MARGIN, w + 2 * MARGIN, h + 2 * MARGIN)
        seen = {}
        order = []

        def keep():
            picture = screen.read(*area)
            digest = hashlib.sha1(picture).hexdigest()
            if digest not in seen:
                seen[digest] = picture
                order.append(digest)

        keep()  # at rest, the pointer away
        for _ in range(rests):
            pointer.rest_at(*keys["q"].centre)
            until = time.monotonic() + dwell_ms * 0.9 / 1000
            while time.monotonic() < until:
                keep()
            pointer.rest_at(1919, 1079)
            # The dwell runs out away from the keyboard; the key then shows as at rest.
            time.sleep(dwell_ms / 1000 * 0.3)
            keep()
        processes.stop(keyboard)
    finally:
        processes.stop_all()
    for n, digest in enumerate(order):
        save_png(os.path.join(folder, f"{name}-{n:02d}.png"), area[2], area[3],
                 rgb_of(seen[digest]))
    print(f"{name}: {len(order)} distinct pictures of the key ({w} x {h} px)")


def replace_window_manager_with_kwin(processes):
    processes.start(["kwin_x11", "--replace"], "kwin")

    def kwin_manages():
        out = quovel_it.run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")
        m = re.search(r"# (0x[0-9a-fA-F]+)", out)
        return m and '"KWin"' in quovel_it.run("xprop", "-id", m.group(1), "_NET_WM_NAME")
    quovel_it.poll("KWin to manage the display", kwin_manages, 30, 0.1)
    time.sleep(2)


def pixels(path):
    out = subprocess.run(["convert", path, "rgb:-"], capture_output=True, check=True).stdout
    return hashlib.sha1(out).hexdigest()


def compare(first, second):
    same = True
    for name, _ in KEYBOARDS:
        sets = []
        for folder in (first, second):
            files = sorted(f for f in os.listdir(folder) if f.startswith(name + "-"))
            sets.append({pixels(os.path.join(folder, f)): f for f in files})
        only = [set(sets[0]) - set(sets[1]), set(sets[1]) - set(sets[0])]
        print(f"{name}: {len(sets[0])} and {len(sets[1])} distinct pictures; "
              f"only in the first: {sorted(sets[0][d] for d in only[0])}; "
              f"only in the second: {sorted(sets[1][d] for d in only[1])}")
        same = same and not only[0] and not only[1]
    print("RESULT the same pictures" if same else "RESULT the pictures differ")
    return 0 if same else 1


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary", nargs="?")
    parser.add_argument("folder", nargs="?")
    parser.add_argument("--dwell", type=int, default=3000)
    parser.add_argument("--rests", type=int, default=2)
    parser.add_argument("--kwin", action="store_true")
    parser.add_argument("--compare", nargs=2, metavar="FOLDER")
    args = parser.parse_args()
    if args.compare:
        return compare(*args.compare)
    if not args.binary or not args.folder:
        parser.error("a binary and a folder, or --compare")
    os.makedirs(args.folder, exist_ok=True)
    window_manager = quovel_it.Processes(tempfile.mkdtemp(prefix="quovel-wm-"))
    try:
        if args.kwin:
            replace_window_manager_with_kwin(window_manager)
        for name, keyboard_type in KEYBOARDS:
            shoot(args.binary, args.folder, name, keyboard_type, args.dwell, args.rests)
    finally:
        window_manager.stop_all()
    return 0


if __name__ == "__main__":
    sys.exit(main())
