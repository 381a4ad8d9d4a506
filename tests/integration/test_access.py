"""Typing without a click and with one switch, on the real keyboard.

Hover: the pointer comes to rest on a key (xdotool moves it, nothing clicks) and the key is
typed into a real xterm once its dwell has passed. Scanning: the highlight steps by itself
and clicks on the keyboard's background, on the highlight or on any key select. Both
dialogs are driven with real clicks, and with keys typed from the keyboard.
"""

import time
import unittest

from quovel_it import (Timeout, Target, activate, active_window, click, client_geometry, menus_open,
                       move_pointer, move_pointer_away, poll, quovel_environment, read_bytes, run,
                       screen_colours, settings_lines, settings_path, settings_text, windows_named,
                       write_bytes)
from test_typing import TypingTestCase

DWELL_MS = 600
# An option button, as the accessibility bus may name it.
OPTION_BUTTON = ("radio button", "check box")


def settings(scan="0", scan_interval="0", keyboard="0", hover="0"):
    """A settings file: the keyboard near the screen's bottom, 20000 twips wide."""
    return settings_text([scan, "-1", scan_interval, "600", "9000", "1530", "20000", keyboard,
                          "0", hover, "0", "1", "0", "0", "0", "0"])


def rest_pointer_on(x, y):
    """The pointer jumps there and stays: one motion, no button."""
    move_pointer(x, y)


class AccessTestCase(TypingTestCase):
    def start_keyboard(self, env=None):
        self.quovel = self.start_quovel(env=env)
        self.window = self.wait_main_window(self.quovel)
        self.pid = self.quovel.pid
        return self.quovel

    def node(self, role, name, in_box=None, timeout=10):
        """The showing accessible object of this role (or one of these) and name."""
        roles = (role,) if isinstance(role, str) else role
        def find():
            for node in self.nodes(self.pid):
                if node.role in roles and node.name == name and node.showing and (
                        in_box is None or node.in_box == in_box):
                    return node
            return None
        return poll(f"the {role} {name!r}", find, timeout, interval=0.05)

    def text_of(self, role, name):
        node = self.node(role, name)
        return node.accessible.queryText().getText(0, -1)

    def press(self, role, name):
        click(*self.node(role, name).centre)
        move_pointer_away()

    def menu_checked(self, name):
        item = self.menu_item(self.pid, name, showing=False)
        return "checked" in item.states


class HoverTest(AccessTestCase):
    def setUp(self):
        super().setUp()
        write_bytes(settings_path(), settings(hover=str(DWELL_MS)))
        self.target = Target(self, "Target")

    def test_resting_on_a_key_types_it_once_after_the_dwell(self):
        self.start_keyboard()
        self.connect(self.target)
        key = self.wait_keys(self.pid, ["q"])["q"]
        mark = len(self.target.received())
        rested = time.monotonic()
        rest_pointer_on(*key.centre)
        self.target.wait_received(self.target.received()[:mark] + b"q", timeout=5)
        self.assertGreaterEqual(time.monotonic() - rested, DWELL_MS / 1000,
                                "typed before the dwell had passed")
        self.assertEqual(active_window(), self.target.window, "the target keeps the focus")
        # Resting on, nothing more is typed.
        with self.assertRaises(Timeout):
            poll("a second key", lambda: len(self.target.received()) > mark + 1,
                 3 * DWELL_MS / 1000)
        # Onto the window's caption before the dwell passes: nothing is typed.
        other = self.wait_keys(self.pid, ["w"])["w"]
        rest_pointer_on(*other.centre)
        x, y, _, _ = client_geometry(self.window)
        rest_pointer_on(x + 40, y - 8)
        with self.assertRaises(Timeout):
            poll("a key typed from the caption", lambda: len(self.target.received()) > mark + 1,
                 3 * DWELL_MS / 1000)

    def dwell_while_a_menu_opens(self, open_menu, rest_over_menu):
        """Rests on "p" (the access key of Options > Pop Up), opens the Options menu with
        open_menu(item) before the dwell runs out, rests for three dwells (over the menu where
        it lies over the keys when rest_over_menu) and checks that nothing was typed, neither
        into the target nor into the menu."""
        dwell_ms = 1500  # room for opening the menu before the dwell runs out
        values = settings_lines(read_bytes(settings_path()))
        values[4], values[5], values[9] = "6000", "4500", str(dwell_ms)  # a tall keyboard
        write_bytes(settings_path(), settings_text(values))
        self.start_keyboard()
        self.connect(self.target)
        self.assertTrue(self.menu_checked("Pop Up"))
        key = self.wait_keys(self.pid, ["p"])["p"]
        options = self.menu_item(self.pid, "Options")
        received = self.target.received()
        rest_pointer_on(*key.centre)
        open_menu(options)
        menu = poll("the Options menu", lambda: next(iter(menus_open(self.pid)), None), 5,
                    interval=0.02)
        if rest_over_menu:
            mx, my, mw, mh = client_geometry(menu)
            _, ky, _, kh = client_geometry(self.window)
            y = min(my + mh, ky + kh) - 5
            self.assertGreater(y, ky + 45, "the menu lies over the keys")
            rest_pointer_on(mx + mw // 2, y)
        with self.assertRaises(Timeout):
            poll("a key typed or the menu closed", lambda: self.target.received() != received
                 or not menus_open(self.pid), 3 * dwell_ms / 1000)
        # Escape closes the menu opened last: a submenu the rest opened, then Options.
        for _ in range(3):
            run("xdotool", "key", "Escape", check=True)
            try:
                poll("the menu to close", lambda: not menus_open(self.pid), 1)
                break
            except Timeout:
                continue
        move_pointer_away()
        # Where the pointer rested on an item with a submenu (Prediction Language), that
        # submenu opened over the menu; each Escape closes one of them.
        for _ in range(2):
            try:
                poll("the menu to close", lambda: not menus_open(self.pid), 2)
                break
            except Timeout:
                run("xdotool", "key", "Escape", check=True)
        poll("the menu to close", lambda: not menus_open(self.pid), 5)
        self.assertTrue(self.menu_checked("Pop Up"), "no dwell chose a menu item")
        self.assertEqual(self.target.received(), received)
        # Hover goes on as before.
        rest_pointer_on(*self.wait_keys(self.pid, ["z"])["z"].centre)
        self.target.wait_received(received + b"z", timeout=5)

    def test_a_menu_opened_by_a_click_ends_the_dwell(self):
        self.dwell_while_a_menu_opens(lambda item: click(*item.centre), rest_over_menu=True)

    def test_a_menu_opened_without_the_pointer_ends_the_dwell(self):
        # Through the accessibility bus, as a switch or voice tool opens it: the pointer
        # stays on the key.
        self.dwell_while_a_menu_opens(lambda item: item.accessible.queryAction().doAction(0),
                                      rest_over_menu=False)

    def test_hover_at_twice_the_scale(self):
        # The accessibility bus reports places in Qt's pixels, the pointer moves in the
        # screen's: at a scale of 2 one of the first is two of the second.
        env = quovel_environment()
        env["QT_SCALE_FACTOR"] = "2"
        self.start_keyboard(env)
        self.follow(self.target)
        keys = self.wait_keys(self.pid, ["q", "k", "Esc"])
        centre = lambda key: (key.centre[0] * 2, key.centre[1] * 2)
        rest_pointer_on(*centre(keys["q"]))
        self.target.wait_received(b"q")
        rest_pointer_on(*centre(keys["k"]))
        self.target.wait_received(b"qk")
        # Near the bottom edge of the window the pointer is still inside it at every scale.
        x, y, w, h = keys["Esc"].extents
        rest_pointer_on(x * 2 + w, (y + h) * 2 - 3)
        self.target.wait_received(b"qk\x1b")


class HoverDialogTest(AccessTestCase):
    def setUp(self):
        super().setUp()
        write_bytes(settings_path(), settings())
        self.target = Target(self, "Target")
        self.start_keyboard()
        self.connect(self.target)

    def open_dialog(self):
        self.choose(self.pid, "Options", "Hover")
        return self.wait_box("Set Hover", self.pid)

    def test_the_dwell_is_set_with_clicks_and_keys_typed_from_the_keyboard(self):
        dialog = self.open_dialog()
        self.assertEqual(active_window(), dialog)
        self.press(OPTION_BUTTON, "Hover trigger on")
        self.assertEqual(self.text_of("text", "Interval in seconds"), "")
        keys = self.wait_keys(self.pid, ["1", ".", "2"])
        for caption in ("1", ".", "2"):
            click(*keys[caption].centre)
        move_pointer_away()
        poll("1.2 in the dialog", lambda: self.text_of("text", "Interval in seconds") == "1.2")
        self.assertEqual(self.target.received(), b"a", "the keys went into the dialog")
        self.press("push button", "Ok")
        poll("the dialog to close", lambda: not windows_named("^Set Hover$", pid=self.pid))
        lines = poll("the dwell saved", lambda: (lambda l: l if l and l[9] == "1200" else None)(
            settings_lines(read_bytes(settings_path()))))
        self.assertEqual(lines[9], "1200")
        self.assertTrue(self.menu_checked("Hover"))

        # The application is connected again and keys rest there.
        key = self.wait_keys(self.pid, ["z"])["z"]
        rest_pointer_on(*key.centre)
        self.target.wait_received(b"az")

    def test_more_than_thirty_seconds_is_refused(self):
        self.open_dialog()
        self.press(OPTION_BUTTON, "Hover trigger on")
        keys = self.wait_keys(self.pid, ["3", "1"])
        click(*keys["3"].centre)
        click(*keys["1"].centre)
        move_pointer_away()
        box = self.wait_box("Invalid time value", self.pid)
        self.assertIn("Value cannot exceed 30 seconds.", self.box_text(self.pid,
                                                                       "Invalid time value"))
        self.dismiss_box(box)
        poll("0 in the dialog", lambda: self.text_of("text", "Interval in seconds") == "0")
        # Cancel leaves hover off and the target connected.
        self.press("push button", "Cancel")
        poll("the dialog to close", lambda: not windows_named("^Set Hover$", pid=self.pid))
        self.assertFalse(self.menu_checked("Hover"))
        self.type_keys(self.target, ["b"])
        self.assertEqual(self.target.received(), b"ab")


class ScanningTest(AccessTestCase):
    def setUp(self):
        super().setUp()
        write_bytes(settings_path(), settings(keyboard="1"))  # Letters
        self.target = Target(self, "Target")
        self.start_keyboard()
        self.connect(self.target)

    def highlight(self):
        for node in self.nodes(self.pid):
            if node.role == "text" and node.showing and not node.in_box:
                return node
        return None

    def when_highlighted(self, caption, timeout=30):
        """Waits until the highlight shows the caption; returns at once, to select it."""
        poll(f"the highlight on {caption!r}", lambda: (lambda h: h is not None and
             h.accessible.queryText().getText(0, -1) == caption)(self.highlight()), timeout,
             interval=0.02)

    def assert_highlight_on_screen(self):
        """The screen shows the highlight where the bus says it is: a caption in red on its
        grey, over the key it lies on, whatever draws it."""
        def still(node):
            return lambda: (lambda now: now is not None and now.extents == node.extents)(
                self.highlight())

        def shot():
            shown = self.highlight()
            if shown is None or not shown.accessible.queryText().getText(0, -1).strip():
                return None  # a blank key's highlight has no caption to see
            colours = screen_colours(*shown.extents)
            return (shown, colours) if still(shown)() else None
        shown, colours = poll("the highlight on a caption, still", shot, 20)
        x, y, w, h = shown.extents
        self.assertGreater(colours.get(0xC0C0C0, 0), w * h // 2,
                           f"the highlight's grey at {shown.extents}")
        reds = sum(n for colour, n in colours.items()
                   if (colour >> 16) - max((colour >> 8) & 0xFF, colour & 0xFF) >= 0x80)
        self.assertGreater(reds, 0, "its caption in red")

    def click_background(self):
        """A click right of the rows' last keys, on the keyboard's background."""
        x, y, w, h = client_geometry(self.window)
        click(x + w - 3, y + h - 8)
        move_pointer_away()  # xdotool waits long to move the pointer where it is

    def open_dialog(self):
        self.choose(self.pid, "Options", "Scan")
        return self.wait_box("Delay Time", self.pid)

    def test_clicks_on_the_background_the_highlight_and_any_key_select(self):
        dialog = self.open_dialog()
        poll("the keyboard to hide", lambda: not windows_named("^Quovel$", pid=self.pid))
        self.assertEqual(self.text_of("text", "Delay time in seconds"), ".75")
        self.assertEqual(active_window(), dialog)
        # A longer step with the scroll bar's down arrow: a quarter of a second a click.
        bar = self.node("scroll bar", "Delay time")
        x, y, w, h = bar.extents
        for _ in range(5):
            click(x + w // 2, y + h - 6)
        poll("1.5 seconds", lambda: self.text_of("text", "Delay time in seconds") == " 1.5")
        self.press("push button", "OK")
        self.window = self.wait_main_window(self.quovel)
        self.assertEqual(self.target.received(), b"a", "no caret key leaked into the target")

        self.when_highlighted("g")
        self.click_background()  # row 1
        self.when_highlighted("h")
        self.click_background()
        self.target.wait_received(b"ah")
        self.when_highlighted("m")  # back to the rows, the next one
        click(*self.highlight().centre)
        move_pointer_away()
        self.when_highlighted("n")
        keys = self.wait_keys(self.pid, ["y"])
        click(*keys["y"].centre)  # any key: the highlighted one is typed
        move_pointer_away()
        self.target.wait_received(b"ahn")
        self.assertEqual(active_window(), self.target.window)
        self.assert_highlight_on_screen()
        lines = settings_lines(read_bytes(settings_path()))
        self.assertEqual((lines[0], lines[2]), ("-1", "1500"))

    def test_enter_takes_the_dialog_and_cancel_and_help_leave_scanning_off(self):
        self.open_dialog()
        self.press("push button", "Help")
        self.wait_box("Instructions", self.pid)
        shown = poll("the scanning section", lambda: next((
            n.accessible.queryText().getText(0, -1) for n in self.nodes(self.pid)
            if n.role == "text" and n.showing and n.in_box and n.accessible.queryText()
            .getText(0, -1).startswith("If the user is unable to move the mouse")), None))
        self.assertNotIn("Hover option", shown)
        self.press("push button", "Ok")
        poll("the viewer to close", lambda: not windows_named("^Instructions$", pid=self.pid))
        self.assertTrue(windows_named("^Delay Time$", pid=self.pid), "back in the dialog")
        self.assertFalse(windows_named("^Quovel$", pid=self.pid))
        self.press("push button", "Cancel")
        poll("the keyboard back", lambda: windows_named("^Quovel$", pid=self.pid))
        self.assertIsNone(self.highlight())
        self.assertFalse(self.menu_checked("Scan"))

        dialog = self.open_dialog()
        activate(dialog, "the Delay Time dialog")
        run("xdotool", "key", "--clearmodifiers", "Return", check=True)
        poll("the keyboard back", lambda: windows_named("^Quovel$", pid=self.pid))
        poll("the highlight", lambda: self.highlight())
        self.assertTrue(self.menu_checked("Scan"))
        self.choose(self.pid, "Options", "Scan")  # off again
        poll("no highlight", lambda: self.highlight() is None)
        self.assertFalse(self.menu_checked("Scan"))
        self.assertEqual(settings_lines(read_bytes(settings_path()))[0], "0")


if __name__ == "__main__":
    unittest.main()
