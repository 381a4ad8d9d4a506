"""The keyboard's size and place by menu command, as a user who cannot drag a border or a
caption sets them: each command changes the real window and the settings keep the result."""

import re
import unittest

from quovel_it import (Target, frame_geometry, poll, read_bytes, run, settings_lines,
                       settings_path)
from test_startup import holds_place
from test_typing import TypingTestCase

# A panel along the screen's bottom edge, in pixels, that the work area leaves out.
PANEL_PX = 48
SLACK_PX = 2


def work_area():
    """Left, top, width, height of the window manager's work area, in pixels."""
    m = re.search(r"= (\d+), (\d+), (\d+), (\d+)", run("xprop", "-root", "_NET_WORKAREA"))
    return tuple(int(v) for v in m.groups()) if m else None


class WindowPlaceTest(TypingTestCase):
    def setUp(self):
        super().setUp()
        self.start_keyboard()
        self.wait_keys(self.pid, ["a"])

    def frame(self):
        return poll("the keyboard's frame", lambda: frame_geometry(self.window))

    def saved_holds(self, what, frame):
        poll(f"the settings file to hold {what}",
             lambda: holds_place(settings_lines(read_bytes(settings_path())), frame), 10,
             interval=0.1, seen=lambda: f"file {read_bytes(settings_path())!r}, frame {frame}")

    def changed_frame(self, what, changed):
        return poll(what, lambda: (lambda f: f if f and changed(f) else None)(
            frame_geometry(self.window)), 10, interval=0.05,
            seen=lambda: f"frame {frame_geometry(self.window)}")

    def test_bigger_and_smaller_keys_resize_the_window_and_the_settings_keep_its_height(self):
        start = self.frame()
        self.choose(self.pid, "Options", "Bigger Keys")
        bigger = self.changed_frame("a taller window", lambda f: f[3] > start[3] + SLACK_PX)
        self.assertEqual(bigger[0], start[0], "the place across stays")
        self.assertEqual(bigger[2], start[2], "the width stays")
        self.saved_holds("the taller window", bigger)
        self.wait_keys(self.pid, ["a"])
        self.choose(self.pid, "Options", "Smaller Keys")
        smaller = self.changed_frame("a lower window", lambda f: f[3] < bigger[3] - SLACK_PX)
        self.assertLessEqual(abs(smaller[3] - start[3]), SLACK_PX,
                             "Smaller Keys undoes Bigger Keys")
        self.saved_holds("the lower window", smaller)

    def test_move_to_bottom_and_top_place_the_window_at_the_work_areas_edges(self):
        # A panel of another program reserves the bottom of the screen.
        whole = poll("the work area", work_area)
        self.reserve_bottom(whole)
        area = poll("the work area without the panel",
                    lambda: (lambda a: a if a and a[3] == whole[3] - PANEL_PX else None)(
                        work_area()), 10)
        bottom = area[1] + area[3]
        self.choose(self.pid, "Options", "Move to Bottom")
        at_bottom = self.changed_frame(
            "the window on the work area's bottom edge",
            lambda f: abs(f[1] + f[3] - bottom) <= SLACK_PX)
        self.saved_holds("the window at the bottom", at_bottom)
        self.choose(self.pid, "Options", "Move to Top")
        at_top = self.changed_frame("the window on the work area's top edge",
                                    lambda f: abs(f[1] - area[1]) <= SLACK_PX)
        self.assertEqual(at_top[3], at_bottom[3], "moving keeps the size")
        self.assertEqual(at_top[0], at_bottom[0], "and the place across")
        self.saved_holds("the window at the top", at_top)

    def reserve_bottom(self, whole):
        """A window of another program that reserves a strip along the screen's bottom, as
        a desktop panel does."""
        panel = Target(self, "Panel", name="panel", geometry="20x2+0+0")
        run("xprop", "-id", str(panel.window), "-f", "_NET_WM_STRUT_PARTIAL", "32c", "-set",
            "_NET_WM_STRUT_PARTIAL",
            f"0, 0, 0, {PANEL_PX}, 0, 0, 0, 0, 0, 0, 0, {whole[2] - 1}", check=True)


if __name__ == "__main__":
    unittest.main()
