"""Hover as the only input, everywhere: after start-up nothing clicks.

With Hover Everywhere on, the pointer comes to rest (one xdotool motion) on a message box's
button, a menu-bar item, a menu title, a menu item, a scroll-bar arrow and a dialog's
button, and each is chosen once its dwell has passed, as a click would choose it.
"""

import os
import time

from quovel_it import (Target, Timeout, menus_open, poll, read_bytes, settings_dir, settings_lines,
                       settings_path, windows_named, write_bytes)
from test_access import DWELL_MS, AccessTestCase, rest_pointer_on, settings
from test_typing import NO_APPLICATION


class HoverEverywhereTest(AccessTestCase):
    def setUp(self):
        super().setUp()
        write_bytes(settings_path(), settings(hover=str(DWELL_MS)))
        write_bytes(os.path.join(settings_dir(), "quovel.conf"), b"hover-everywhere=on\n")

    def rest_on(self, node):
        rest_pointer_on(*node.centre)

    def hover_interval(self):
        lines = settings_lines(read_bytes(settings_path()))
        return lines[9] if lines else None

    def test_a_hover_only_user_reaches_boxes_menus_and_dialogs(self):
        self.start_keyboard()
        self.assertTrue(self.menu_checked("Hover Everywhere"))

        # No application yet: the key brings up the box, and a rest on its OK closes it.
        self.rest_on(self.wait_keys(self.pid, ["q"])["q"])
        self.wait_box("No Application Connected", self.pid)
        self.assertIn(NO_APPLICATION, self.box_text(self.pid, "No Application Connected"))
        rested = time.monotonic()
        self.rest_on(self.node("push button", "OK", in_box=True))
        poll("the box to close after a rest on OK",
             lambda: not windows_named("^No Application Connected$", pid=self.pid))
        self.assertGreaterEqual(time.monotonic() - rested, DWELL_MS / 1000, "pressed early")

        target = Target(self, "Target")
        self.follow(target)

        # Shift on the menu bar, then a capital.
        self.rest_on(self.menu_item(self.pid, "Shift "))
        self.menu_item(self.pid, "Shift*")
        self.rest_on(self.wait_keys(self.pid, ["a"])["a"])
        target.wait_received(b"A")
        self.menu_item(self.pid, "Shift ")
        with self.assertRaises(Timeout):
            poll("a second capital", lambda: len(target.received()) > 1, 3 * DWELL_MS / 1000)

        # Options opens its menu, Hover opens Set Hover.
        self.rest_on(self.menu_item(self.pid, "Options"))
        self.rest_on(self.menu_item(self.pid, "Hover"))
        self.wait_box("Set Hover", self.pid)
        self.assertEqual(self.text_of("text", "Interval in seconds"), "0.6")

        # The spin arrow once: a tenth more; resting on, nothing more.
        x, y, w, h = self.node("scroll bar", "Interval").extents
        rest_pointer_on(x + w // 2, y + h // 4)
        poll("0.7 in the dialog", lambda: self.text_of("text", "Interval in seconds") == "0.7")
        with self.assertRaises(Timeout):
            poll("a second tenth",
                 lambda: self.text_of("text", "Interval in seconds") != "0.7",
                 3 * DWELL_MS / 1000)

        self.rest_on(self.node("push button", "Ok"))
        poll("the dialog to close", lambda: not windows_named("^Set Hover$", pid=self.pid))
        poll("the new dwell saved", lambda: self.hover_interval() == "700")
        self.assertEqual(target.received(), b"A", "nothing went into the application")

        # A menu item with a submenu opens it, and the submenu's items are chosen alike.
        self.rest_on(self.menu_item(self.pid, "Options"))
        self.rest_on(self.menu_item(self.pid, "Font Magnification"))
        self.rest_on(self.menu_item(self.pid, "1.4"))
        poll("the menus to close", lambda: not menus_open(self.pid))
        self.assertTrue(self.menu_checked("1.4"))
