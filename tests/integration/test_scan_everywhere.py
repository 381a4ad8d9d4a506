"""One switch as the only input, everywhere: after start-up nothing but single clicks.

With Scan Everywhere on, the switch user's pointer rests on the keyboard and every
selection is one xdotool click where it rests, made once the highlight is seen on what the
user wants: the Delay Time dialog that start-up opens (scanning was off) is stepped through
and started, a word with a capital is typed through Shift on the menu bar, the macro
composer is opened, typed into and sent, and scanning is stopped through the same dialog.
"""

import os

from quovel_it import (Target, client_geometry, menus_open, move_pointer, poll, read_bytes,
                       run, settings_dir, settings_lines, settings_path, windows_named,
                       write_bytes)
from test_access import AccessTestCase, settings

STEP_MS = 800
MARK = "Scan highlight: "


class ScanEverywhereTest(AccessTestCase):
    def setUp(self):
        super().setUp()
        write_bytes(settings_path(), settings(scan_interval=str(STEP_MS), keyboard="1"))
        write_bytes(os.path.join(settings_dir(), "quovel.conf"), b"scan-everywhere=on\n")

    def switch(self):
        """The switch: one click wherever the pointer rests."""
        run("xdotool", "click", "1", check=True)

    def marked(self):
        """What the highlight lies on: a key's caption, or the name of what it marks."""
        app = self.app(self.pid)
        for i in range(app.childCount):
            try:
                child = app.getChildAtIndex(i)
                name = child.name or ""
                if name.startswith(MARK) and child.getState().contains(
                        __import__("pyatspi").STATE_SHOWING):
                    return name[len(MARK):]
            except Exception:
                continue
        highlight = self.highlight()
        return "key " + highlight.accessible.queryText().getText(0, -1) if highlight else None

    def highlight(self):
        for node in self.nodes(self.pid):
            if node.role == "text" and node.showing and not node.in_box:
                return node
        return None

    def select(self, what, timeout=60):
        """Waits for the highlight on what, then gives the switch once."""
        poll(f"the highlight on {what!r}", lambda: self.marked() == what, timeout,
             interval=0.02, seen=self.marked)
        self.switch()

    def type_with_switch(self, row_first, key):
        self.select("key " + row_first)
        self.select("key " + key)

    def test_a_single_switch_user_starts_types_composes_and_stops_alone(self):
        target = Target(self, "Target")
        target.activate()
        self.start_keyboard()
        # The switch user's pointer rests on the keyboard's background, right of the
        # shorter last row; it does not move again.
        x, y, w, h = poll("the keyboard's place", lambda: client_geometry(self.window))
        move_pointer(x + w - 3, y + h - 8)

        # Scanning was off: the dialog that starts it is open, the keyboard hidden, and the
        # scan steps through the dialog's controls.
        self.wait_box("Delay Time", self.pid)
        poll("the keyboard to hide", lambda: not windows_named("^Quovel$", pid=self.pid))
        self.select("Delay time down")
        for shown in (" 0.5", " 0.75", " 1"):
            poll(shown, lambda: self.text_of("text", "Delay time in seconds") == shown)
            if shown != " 1":
                self.select("Delay time down", timeout=2)
        self.select("OK")
        poll("the keyboard back", lambda: windows_named("^Quovel$", pid=self.pid))
        self.assertTrue(self.menu_checked("Scan"))
        self.assertEqual(settings_lines(read_bytes(settings_path()))[2], "1000")

        # "Hi": Shift on the menu bar, the last row, then the keys.
        self.select("menu bar")
        self.select("Shift")
        self.type_with_switch("g", "h")
        target.wait_received(b"H")
        self.type_with_switch("g", "i")
        target.wait_received(b"Hi")

        # The composer: its text typed on the keys, then Send among its controls.
        self.select("menu bar")
        self.select("Macro")
        self.wait_box("Macro", self.pid)
        self.type_with_switch("m", "o")
        self.type_with_switch("g", "k")
        poll("the text in the composer", lambda: self.text_of("text", "Macro text") == "ok")
        self.select("Macro")
        self.select("Send")
        poll("the composer to close", lambda: not windows_named("^Macro$", pid=self.pid))
        target.wait_received(b"Hiok")

        # Stopping: Options, Scan opens the dialog again, and its Cancel stops.
        self.select("menu bar")
        self.select("Options")
        self.select("Scan")
        self.wait_box("Delay Time", self.pid)
        self.select("Cancel")
        poll("the keyboard back", lambda: windows_named("^Quovel$", pid=self.pid))
        poll("no highlight", lambda: self.marked() is None)
        self.assertFalse(menus_open(self.pid))
        self.assertFalse(self.menu_checked("Scan"))
        self.assertEqual(settings_lines(read_bytes(settings_path()))[0], "0")
        self.assertEqual(target.received(), b"Hiok", "nothing else reached the application")
