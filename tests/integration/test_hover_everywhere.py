"""Hover as the only input, everywhere: after start-up nothing clicks.

With Hover Everywhere on, the pointer comes to rest (one xdotool motion) on a message box's
button, a menu-bar item, a menu title, a menu item, a submenu, a spin arrow, a scroll-bar
arrow, an option button, a check box, a list entry, a text box and a dialog's button, and
each is chosen once its dwell has passed, as a click would choose it (a text box takes the
focus, and the keyboard's keys then type into it).
"""

import os
import time

from quovel_it import (Node, Target, Timeout, menus_open, poll, read_bytes, settings_dir,
                       settings_lines, settings_path, windows_named, write_bytes)
from test_access import DWELL_MS, OPTION_BUTTON, AccessTestCase, rest_pointer_on, settings
from test_typing import NO_APPLICATION

DESIGNER = "Keyboard Customization Form"
HOLD = "Maintain horizontal scan if mouse button held more than 2 seconds"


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

    def showing(self, role, name):
        return any(n.role == role and n.name == name and n.showing for n in self.nodes(self.pid))

    def test_option_buttons_check_boxes_lists_and_text_boxes_by_resting(self):
        self.start_keyboard()
        target = Target(self, "Target")
        self.follow(target)

        # Set Hover: its option buttons, then its interval box, which the keys then type into.
        self.rest_on(self.menu_item(self.pid, "Options"))
        self.rest_on(self.menu_item(self.pid, "Hover"))
        self.wait_box("Set Hover", self.pid)
        self.rest_on(self.node(OPTION_BUTTON, "Hover trigger off"))
        poll("the interval to hide", lambda: not self.showing("text", "Interval in seconds"))
        self.rest_on(self.node(OPTION_BUTTON, "Hover trigger on"))
        box = self.node("text", "Interval in seconds")
        self.assertEqual(self.text_of("text", "Interval in seconds"), "0.6")
        self.rest_on(box)
        poll("the interval box to take the focus",
             lambda: "focused" in self.node("text", "Interval in seconds").states)
        self.rest_on(self.wait_keys(self.pid, ["5"])["5"])
        poll("the key typed into the box",
             lambda: self.text_of("text", "Interval in seconds") == "0.65")
        self.rest_on(self.node("push button", "Ok"))
        poll("the dialog to close", lambda: not windows_named("^Set Hover$", pid=self.pid))
        poll("the new dwell saved", lambda: self.hover_interval() == "650")
        self.assertEqual(target.received(), b"", "nothing went into the application")

        # Delay Time: the scroll bar's arrow, the check box, and Cancel.
        self.rest_on(self.menu_item(self.pid, "Options"))
        self.rest_on(self.menu_item(self.pid, "Scan"))
        self.wait_box("Delay Time", self.pid)
        self.assertEqual(self.text_of("text", "Delay time in seconds"), ".75")
        x, y, w, h = self.node("scroll bar", "Delay time").extents
        rest_pointer_on(x + w // 2, y + h - 6)
        poll("a longer delay", lambda: self.text_of("text", "Delay time in seconds") != ".75")
        held = "checked" in self.node("check box", HOLD).states
        self.rest_on(self.node("check box", HOLD))
        poll("the check box to change",
             lambda: ("checked" in self.node("check box", HOLD).states) != held)
        self.rest_on(self.node("push button", "Cancel"))
        poll("the keyboard back", lambda: windows_named("^Quovel$", pid=self.pid))
        self.assertFalse(self.menu_checked("Scan"))

        # The designer: an entry chosen before a key brings up an error box, whose OK a rest
        # presses; the list's scroll bar scrolls it; its text boxes take the focus.
        self.rest_on(self.menu_item(self.pid, "Options"))
        self.rest_on(self.menu_item(self.pid, "Design Custom"))
        poll("the designer", lambda: windows_named("^" + DESIGNER + "$", pid=self.pid))
        entries = self.node("list", "Characters and keys")
        entry = Node(entries.accessible.getChildAtIndex(1), 0)
        self.rest_on(entry)
        self.wait_box("Error", self.pid)
        self.assertIn("You must select a key", " ".join(self.box_text(self.pid, "Error")))
        self.rest_on(self.node("push button", "OK", in_box=True))
        poll("the error box to close", lambda: not windows_named("^Error$", pid=self.pid))
        lx, ly, lw, lh = entries.extents
        top = entry.extents[1]
        rest_pointer_on(lx + lw - 8, ly + lh - 10)  # the down arrow of its scroll bar
        poll("the list to scroll",
             lambda: Node(entries.accessible.getChildAtIndex(1), 0).extents[1] < top)
        for box in ("Columns", "Rows"):  # the focus goes from one to the other
            self.rest_on(self.node("text", box))
            poll(f"the {box} box to take the focus",
                 lambda: "focused" in self.node("text", box).states)
        # Cancel asks first; a rest answers.
        self.rest_on(self.node("push button", "Cancel"))
        self.wait_box("WARNING!", self.pid)
        self.rest_on(self.node("push button", "Yes", in_box=True))
        poll("the designer to close", lambda: not windows_named("^" + DESIGNER + "$", pid=self.pid))
