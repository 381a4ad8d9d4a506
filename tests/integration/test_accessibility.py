"""What a screen reader or a switch-access tool reads of the keyboard over AT-SPI, and that
working it through the bus types as a click does, without the keyboard taking the focus."""

import unittest

from quovel_it import Target, active_window, poll, walk
from test_typing import TypingTestCase


def blank_at_an_end(name):
    return name != name.strip()


class AccessibilityTest(TypingTestCase):
    def setUp(self):
        super().setUp()
        self.target = Target(self, "Target")
        self.start_keyboard()

    def frame(self):
        app = self.app(self.pid)
        for i in range(app.childCount):
            child = app.getChildAtIndex(i)
            if child is not None and child.getRoleName() == "frame":
                return child
        return None

    def test_the_keyboard_reads_as_a_frame_of_named_keys_and_menus(self):
        frame = poll("the keyboard's frame", self.frame)
        self.assertEqual(frame.name, "Quovel")
        keys = self.wait_keys(self.pid, ["a", " ", "BkSp", "Enter", "Tab", "&"])
        spoken = {node.name for node in keys.values()}
        for name in ("Space", "Backspace", "Enter", "Tab", "Escape", "Delete", "a", "&"):
            self.assertIn(name, spoken)
        nodes = walk(frame)
        blanks = [n for n in nodes if n.name and blank_at_an_end(n.name)]
        self.assertEqual(blanks, [], "no accessible name begins or ends with a blank")
        for caption in ("Shift ", "Ctrl ", "Alt ", "Resend"):
            item = self.menu_item(self.pid, caption)
            self.assertNotIn("checked", item.states, f"{caption.strip()} starts off")
        custom = self.find_menu_item(self.pid, "Custom Keyboard", showing=False)
        self.assertNotIn("enabled", custom.states, "without a custom keyboard its item is disabled")
        pop_up = self.find_menu_item(self.pid, "Pop Up", showing=False)
        self.assertIn("checked", pop_up.states, "a checked item reads as checked")

    def test_the_press_action_types_and_shift_reads_as_pressed_while_armed(self):
        self.follow(self.target)
        mark = len(self.target.received())
        shift = self.menu_item(self.pid, "Shift ")
        shift.accessible.queryAction().doAction(0)
        self.menu_item(self.pid, "Shift*")  # Shift now reads as checked
        key = self.wait_keys(self.pid, ["a"])["a"]
        key.accessible.queryAction().doAction(0)
        poll("the shifted key in the target", lambda: self.target.received()[mark:] == b"A", 5)
        self.menu_item(self.pid, "Shift ")  # and as not checked once the key used it
        self.assertEqual(active_window(), self.target.window,
                         "working the keyboard over the bus leaves the focus where it was")


if __name__ == "__main__":
    unittest.main()
