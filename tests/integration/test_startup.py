"""Start-up, the single instance and the settings file, seen from outside the keyboard."""

import os
import re
import shutil
import time
import unittest

from quovel_it import (BINARY, KeyboardTestCase, Target, TWIPS_PER_PIXEL, active_window, atoms,
                       case, click, focused_window, for_each, frame_geometry, poll, pyatspi,
                       quovel_environment, read_bytes, run, screen_size, settings_lines,
                       settings_path, settings_text, settings_values, slug, wait_managed,
                       windows_named, write_bytes)

ALREADY_RUNNING = ("A copy of Quovel is already running. There is no value to running two "
                   "copies at once. This copy will now terminate.")
RESETTING = " occurred while reading program initialization information. Resetting to defaults."

# A pixel or two of slack between what the window manager gives and what was asked for.
SLACK_PX = 2


def round_half_even(value):
    return round(value)


def holds_place(lines, frame):
    return bool(lines and frame and all(abs(a - e) <= SLACK_PX
                                        for a, e in zip(settings_values(lines), frame)))


def settled_settings(window, quiet=0.8, timeout=15):
    """Waits until the settings file holds the window's place and has not been written for
    quiet seconds (start-up writes it more than once); returns its bytes and mtime."""
    last = {"stat": None, "since": time.monotonic()}

    def settled():
        try:
            st = os.stat(settings_path())
        except FileNotFoundError:
            return None
        key = (st.st_mtime_ns, st.st_size, st.st_ino)
        now = time.monotonic()
        if key != last["stat"]:
            last["stat"], last["since"] = key, now
            return None
        if now - last["since"] < quiet:
            return None
        return holds_place(settings_lines(read_bytes(settings_path())), frame_geometry(window))

    poll("the settings file to hold the window's place and stop changing", settled, timeout,
         interval=0.1, seen=lambda: f"file {read_bytes(settings_path())!r}, "
                                    f"window {frame_geometry(window)}")
    return read_bytes(settings_path()), os.stat(settings_path()).st_mtime_ns


@case
class SavedPlace:
    name: str
    left: int  # twips, as the settings file holds them
    top: int
    height: int
    width: int
    # Left, top, width and height in pixels; a width of None is the screen's, less 200 twips.
    expected: tuple


@case
class Damage:
    name: str
    content: bytes


class StartupTest(KeyboardTestCase):
    def assertPlace(self, actual, expected, what):
        self.assertIsNotNone(actual, what)
        for name, a, e in zip(("left", "top", "width", "height"), actual, expected):
            self.assertLessEqual(abs(a - e), SLACK_PX,
                                 f"{what}: {name} is {a}, expected {e} (all: {actual} vs {expected})")

    def assertSavedPlace(self, expected, what, timeout=5):
        """Waits for the settings file to hold the place; fails showing the place it holds."""
        try:
            poll(f"{what} to hold {expected}",
                 lambda: holds_place(settings_lines(read_bytes(settings_path())), expected),
                 timeout)
        except AssertionError:
            lines = settings_lines(read_bytes(settings_path()))
            self.assertIsNotNone(lines, f"{what} is not complete")
            self.assertPlace(settings_values(lines), expected, what)

    def move_window(self, window, left, top):
        """Moves the window as a user would; returns its frame once it is there."""
        run("xdotool", "windowmove", str(window), str(left), str(top), check=True)

        def moved():
            f = frame_geometry(window)
            return f if f and abs(f[0] - left) <= SLACK_PX else None
        return poll(f"the window moved to {left}, {top}", moved, 5,
                    seen=lambda: frame_geometry(window))

    def wait_frame(self, window, expected, what, timeout=5):
        """Waits until the window's frame is at the expected place; returns the frame."""
        seen = {"frame": None}

        def there():
            seen["frame"] = frame_geometry(window)
            f = seen["frame"]
            return f if f and all(abs(a - e) <= SLACK_PX for a, e in zip(f, expected)) else None
        try:
            return poll(what, there, timeout)
        except AssertionError:
            self.fail(f"{what}: the window is at {seen['frame']}, expected {expected}")

    def test_first_start_writes_default_settings_and_centres_the_window(self):
        quovel = self.start_quovel()
        window = self.wait_main_window(quovel)
        lines = self.wait_settings_file()
        data = read_bytes(settings_path())
        self.assertEqual(data.count(b"\r\n"), 16, data)
        self.assertEqual(data.count(b"\n"), 16, "every line ends in CR LF")

        width_px, height_px = screen_size()
        width = round_half_even(width_px * TWIPS_PER_PIXEL * 0.9)
        expected = ((width_px * TWIPS_PER_PIXEL - width) / 2 / TWIPS_PER_PIXEL,
                    (height_px * TWIPS_PER_PIXEL - 1530) / 2 / TWIPS_PER_PIXEL,
                    width / TWIPS_PER_PIXEL, 1530 / TWIPS_PER_PIXEL)
        self.assertEqual(lines[0:3], ["0", "-1", "0"], "scanning off, Pop Up on, no scan interval")
        self.assertPlace(settings_values(lines), expected, "the saved default place")
        self.assertEqual(lines[7], "0", "Full keyboard")
        self.assertEqual(float(lines[11]), 1.0, "font factor 1")
        self.assertEqual(lines[12:16], ["0"] * 4)
        self.wait_frame(window, settings_values(lines), "the window at its saved place")

    def test_first_start_shows_the_full_keyboard(self):
        if pyatspi is None or "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
            self.skipTest("needs the accessibility bus")
        quovel = self.start_quovel()
        self.wait_main_window(quovel)
        keys = self.wait_keys(quovel.pid, ["A", "Z", "a", "z", "0", "@", " ", '"', "`", "&",
                                           ",", "Enter", "BkSp", "Tab", "Del", "Esc"])
        self.assertNotIn("~", keys, "the Full keyboard has no tilde key")
        self.assertNotIn("F1", keys, "the special keys start hidden")
        self.assertEqual(len(keys), 99, sorted(keys))
        checked = {n.name for n in self.nodes(quovel.pid, into_hidden_menus=True)
                   if "checked" in n.states}
        self.assertIn("Full Keyboard", checked)
        self.assertIn("Pop Up", checked)
        self.assertIn("1", checked, "font factor 1 is checked")
        for name in ("Letters Keyboard", "Numbers Keyboard", "QWERTY Keyboard", "Scan", "Hover"):
            self.assertNotIn(name, checked)
        for name in ("Shift ", "Ctrl ", "Alt ", "Upper ANSI", "KeyType", "Resend", "Macro"):
            self.menu_item(quovel.pid, name)

    def test_second_start_is_refused_and_leaves_the_settings_file_alone(self):
        first = self.start_quovel("first")
        window = self.wait_main_window(first)
        self.wait_settings_file()
        before, mtime = settled_settings(window)

        second = self.start_quovel("second")
        box = self.wait_box("Sorry", second.pid)
        if pyatspi is not None and "DBUS_SESSION_BUS_ADDRESS" in os.environ:
            self.assertIn(ALREADY_RUNNING, self.box_text(second.pid, "Sorry"))
        self.assertEqual(windows_named("^Quovel$", pid=second.pid), [],
                         "the refused copy shows no keyboard")
        self.assertIsNone(second.poll(), "the copy waits until the message is dismissed")
        self.dismiss_box(box)
        self.wait_ended(second)

        self.assertIsNone(first.poll(), "the first keyboard keeps running")
        self.assertEqual(read_bytes(settings_path()), before)
        self.assertEqual(os.stat(settings_path()).st_mtime_ns, mtime)

    def test_a_settings_directory_that_cannot_be_made_ends_with_a_failure(self):
        blocker = os.path.join(self.work, "not-a-directory")
        write_bytes(blocker, b"")
        env = quovel_environment()
        env["XDG_CONFIG_HOME"] = blocker
        quovel = self.processes.start([BINARY], "no-settings-directory", env=env)
        box = self.wait_box("Alert", quovel.pid)
        self.assertEqual(windows_named("^Quovel$", pid=quovel.pid), [],
                         "the keyboard does not start")
        self.dismiss_box(box)
        self.assertNotEqual(self.wait_ended(quovel), 0, "giving up is a failure")

    def test_a_resize_rewrites_the_settings_file_with_the_new_size(self):
        quovel = self.start_quovel()
        window = self.wait_main_window(quovel)
        self.wait_settings_file()
        settled_settings(window)
        run("xdotool", "windowsize", str(window), "1200", "300", check=True)
        poll("the window to take the new size",
             lambda: abs((frame_geometry(window) or (0, 0, 0, 0))[2] - 1200) <= 10, 5,
             seen=lambda: frame_geometry(window))

        def saved_matches_window():
            return holds_place(settings_lines(read_bytes(settings_path())),
                               frame_geometry(window))
        poll("the settings file to hold the window's new size", saved_matches_window, 5,
             seen=lambda: f"file {read_bytes(settings_path())!r}, window {frame_geometry(window)}")

    @for_each(
        SavedPlace(name="inside the screen", left=4500, top=3000, height=4500, width=18000,
                   expected=(300, 200, 1200, 300)),
        SavedPlace(name="near the bottom right", left=22500, top=12000, height=3000, width=6000,
                   expected=(1500, 800, 400, 200)),
        SavedPlace(name="lower than the least height", left=1500, top=1500, height=500,
                   width=9000, expected=(100, 100, 600, 96)),
        SavedPlace(name="wider than the screen", left=0, top=1500, height=2400, width=40000,
                   expected=(0, 100, None, 160)))
    def test_the_saved_place_comes_back(self, place):
        width_px, _ = screen_size()
        expected = tuple(width_px - 200 / TWIPS_PER_PIXEL if v is None else v
                         for v in place.expected)
        write_bytes(settings_path(), settings_text(
            [0, -1, 0, place.left, place.top, place.height, place.width, 0, 0, 0, 0, 1, 0, 0,
             0, 0]))
        quovel = self.start_quovel(slug(place.name))
        window = self.wait_main_window(quovel)
        self.wait_frame(window, expected, place.name)
        self.assertSavedPlace(expected, "the settings file")

    def test_a_window_far_off_the_screen_is_centred(self):
        write_bytes(settings_path(), settings_text(
            [0, -1, 0, -5000, 1500, 2400, 8000, 0, 0, 0, 0, 1, 0, 0, 0, 0]))
        quovel = self.start_quovel()
        window = self.wait_main_window(quovel)
        width_px, height_px = screen_size()
        expected = ((width_px - 8000 / 15) / 2, (height_px - 160) / 2, 8000 / 15, 160)
        self.wait_frame(window, expected, "the window centred")

    def test_a_place_changed_by_the_user_comes_back_at_the_next_start(self):
        quovel = self.start_quovel("first")
        window = self.wait_main_window(quovel)
        self.wait_settings_file()
        settled_settings(window)
        run("xdotool", "windowmove", str(window), "150", "120", check=True)
        run("xdotool", "windowsize", str(window), "1000", "250", check=True)

        def saved():
            lines = settings_lines(read_bytes(settings_path()))
            frame = frame_geometry(window)
            if not lines or not frame or abs(frame[2] - 1000) > 10:
                return None
            place = settings_values(lines)
            return place if all(abs(a - e) <= SLACK_PX for a, e in zip(place, frame)) else None
        place = poll("the new place in the settings file", saved, 5,
                     seen=lambda: f"file {read_bytes(settings_path())!r}, "
                                  f"window {frame_geometry(window)}")
        self.processes.stop(quovel)

        again = self.start_quovel("second")
        window = self.wait_main_window(again)
        self.wait_frame(window, place, "the window back at its place")

    def test_exit_saves_the_place_and_ends(self):
        if pyatspi is None or "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
            self.skipTest("needs the accessibility bus")
        quovel = self.start_quovel()
        window = self.wait_main_window(quovel)
        self.wait_settings_file()
        settled_settings(window)
        frame = self.move_window(window, 200, 300)
        self.choose(quovel.pid, "Files", "Exit")
        self.wait_ended(quovel)
        lines = settings_lines(read_bytes(settings_path()))
        self.assertIsNotNone(lines)
        self.assertPlace(settings_values(lines), frame, "the place saved by Exit")

    def test_closing_the_window_saves_the_place_and_ends(self):
        quovel = self.start_quovel()
        window = self.wait_main_window(quovel)
        self.wait_settings_file()
        settled_settings(window)
        frame = self.move_window(window, 220, 330)
        run("wmctrl", "-i", "-c", hex(window), check=True)
        self.wait_ended(quovel)
        lines = settings_lines(read_bytes(settings_path()))
        self.assertIsNotNone(lines)
        self.assertPlace(settings_values(lines), frame, "the place saved on closing")

    @for_each(
        Damage(name="not a number", content=b"garbage\r\n"),
        Damage(name="six lines", content=b"0\r\n-1\r\n0\r\n1035\r\n3705\r\n1530\r\n"),
        Damage(name="binary junk", content=bytes(range(256)) * 40),
        Damage(name="number too big",
               content=b"0\r\n-1\r\n0\r\n99999999999999999999\r\n0\r\n1530\r\n8000\r\n"))
    def test_a_damaged_settings_file_is_reported_then_rewritten(self, damage):
        write_bytes(settings_path(), damage.content)
        quovel = self.start_quovel(slug(damage.name))
        box = self.wait_box("Sorry", quovel.pid)
        if pyatspi is not None and "DBUS_SESSION_BUS_ADDRESS" in os.environ:
            texts = self.box_text(quovel.pid, "Sorry")
            self.assertTrue(any(t.endswith(RESETTING) and len(t) > len(RESETTING)
                                for t in texts), texts)
        self.dismiss_box(box)
        self.wait_main_window(quovel)
        lines = self.wait_settings_file()
        self.assertEqual(lines[0:3], ["0", "-1", "0"])
        self.assertEqual(lines[7], "0")
        self.assertEqual(lines[12:16], ["0"] * 4)


class KWinTest(KeyboardTestCase):
    """The keyboard under KWin, which takes over from openbox on the test's own display."""

    needs_accessibility = True

    def setUp(self):
        super().setUp()
        if shutil.which("kwin_x11") is None:
            self.skipTest("kwin_x11 is not installed")
        self.processes.start(["kwin_x11", "--replace"], "kwin")

        def kwin_manages():
            out = run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")
            m = re.search(r"# (0x[0-9a-fA-F]+)", out)
            return m and '"KWin"' in run("xprop", "-id", m.group(1), "_NET_WM_NAME")
        poll("KWin to manage the display", kwin_manages, 30, interval=0.1)

    def demands_attention(self, window):
        return "_NET_WM_STATE_DEMANDS_ATTENTION" in atoms(window, "_NET_WM_STATE")

    def assert_never_demands_attention(self, window, what, seconds=1.5):
        # KWin marks a window mapped with a user time of 0 (shown without being activated)
        # as one whose activation it refused; the keyboard takes the mark off at once, so
        # it may be seen for a moment, but never for long.
        poll(f"the keyboard to stop demanding attention {what}",
             lambda: not self.demands_attention(window), 5, interval=0.02)
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            self.assertFalse(self.demands_attention(window),
                             f"the keyboard demands attention again {what}")
            time.sleep(0.05)

    def test_the_keyboard_never_demands_attention_nor_takes_the_focus(self):
        target = Target(self, "Target")
        target.activate()
        quovel = self.start_quovel()
        window = wait_managed(self.wait_main_window(quovel), "the keyboard")
        self.assert_never_demands_attention(window, "after the start")
        self.assertIn("_NET_WM_STATE_ABOVE", atoms(window, "_NET_WM_STATE"))
        self.assertEqual(active_window(), target.window, "the application keeps the focus")
        self.assertEqual(focused_window(), target.window)

        # Hidden and shown again, the window is managed afresh and marked again.
        run("xdotool", "windowunmap", "--sync", str(window), check=True)
        run("xdotool", "windowmap", "--sync", str(window), check=True)
        wait_managed(window, "the keyboard shown again")
        self.assert_never_demands_attention(window, "after it was shown again")

        # A key typed under KWin reaches the application, which stays active.
        keys = self.wait_keys(quovel.pid, ["q"])
        click(*keys["q"].centre)
        target.wait_received(b"q")
        self.assertEqual(active_window(), target.window)
        self.assertEqual(focused_window(), target.window)


if __name__ == "__main__":
    unittest.main()

