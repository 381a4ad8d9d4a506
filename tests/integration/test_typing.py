"""Keys clicked with the real pointer are typed into a real X client.

The target is an xterm whose raw tty hands every byte to a file; keys and menu items are
found on the accessibility bus by their captions and clicked with xdotool.
"""

import os
import time
import unittest

from quovel_it import (KeyboardTestCase, Target, Timeout, active_window, caps_lock_on, case,
                       click, data_dir, describe, for_each, move_pointer_away, poll, run,
                       settings_path, settings_text, write_bytes)

NO_APPLICATION = "No application is connected to Quovel."
UNABLE = ("Quovel is unable to address {} window. Suggest you send to this window through an "
          "intermediary program, such as a text editor.")

# What xterm hands its program for the named keys (normal cursor mode).
NAMED_KEYS = {
    "Enter": b"\r", "Tab": b"\t", "BkSp": b"\x7f", "Esc": b"\x1b", "Del": b"\x1b[3~",
    "Up": b"\x1b[A", "Down": b"\x1b[B", "Right": b"\x1b[C", "Left": b"\x1b[D",
    "Home": b"\x1b[H", "End": b"\x1b[F", "PgUp": b"\x1b[5~", "PgDn": b"\x1b[6~",
    "Ins": b"\x1b[2~",
    "F1": b"\x1bOP", "F2": b"\x1bOQ", "F3": b"\x1bOR", "F4": b"\x1bOS", "F5": b"\x1b[15~",
    "F6": b"\x1b[17~", "F7": b"\x1b[18~", "F8": b"\x1b[19~", "F9": b"\x1b[20~",
    "F10": b"\x1b[21~", "F11": b"\x1b[23~", "F12": b"\x1b[24~",
}

# Break reaches xterm as no byte at all; the X11 back-end tests read its keysym.
SILENT = {"Break"}


def typed(caption):
    return NAMED_KEYS.get(caption, caption.encode("utf-8"))


@case
class Page:
    name: str
    path: tuple  # the menu commands that lead here from the page before


# Every keyboard and page, one after another: each is reached from the one before it.
JOURNEY = (
    Page(name="Full", path=()),
    Page(name="Full, function and cursor keys", path=("KeyType",)),
    Page(name="Full, upper ANSI", path=("Upper ANSI",)),
    Page(name="Letters", path=("Options", "Keyboard ", "Letters Keyboard")),
    Page(name="Numbers", path=("Options", "Keyboard ", "Numbers Keyboard")),
    Page(name="QWERTY", path=("Options", "Keyboard ", "QWERTY Keyboard")),
    Page(name="QWERTY, function and cursor keys", path=("KeyType",)),
)


@case
class Armed:
    name: str
    menu: str  # the modifier's menu caption, not armed
    armed: str  # its caption while armed
    caption: str  # the key clicked
    expected: bytes  # what the modified key types


class TypingTestCase(KeyboardTestCase):
    needs_accessibility = True

    def start_keyboard(self):
        self.quovel = self.start_quovel()
        self.window = self.wait_main_window(self.quovel)
        self.pid = self.quovel.pid
        return self.quovel

    def follow(self, target):
        """Brings the target to the front; returns once the keyboard has taken it up.

        The keyboard reads the window in front on its tracking tick. One tick before the
        target comes to the front ends the start-up's own activation of the keyboard; two
        after it are sure to have read the target (the first may still have read the
        window in front as it was)."""
        self.wait_tracking_tick(self.window)
        target.activate()
        for _ in range(2):
            self.wait_tracking_tick(self.window)

        def unload_enabled():
            item = self.find_menu_item(self.pid, "Unload", showing=False)
            return item is not None and "enabled" in item.states
        poll("the Unload command to be enabled, as a recorded target enables it",
             unload_enabled, 10, interval=0.1)
        self.assertEqual(active_window(), target.window,
                         f"the target {target.title!r} lost the front while the keyboard "
                         f"followed it, to {describe(active_window())}")

    def connect(self, target, caption="a"):
        """Has the keyboard follow the target, then types one key into it with one click."""
        target.mark = len(target.received())
        self.follow(target)
        self.type_keys(target, [caption])

    def type_keys(self, target, captions, expected=None, wait_each=True, pace=0.0,
                  timeout=5):
        """Clicks each key once; checks that exactly the expected bytes arrived.

        Without wait_each the keys are clicked one after another without waiting for each
        to arrive, pace seconds between a click and the next: that pause is the speed of
        the user the test plays, not a wait for anything."""
        keys = self.wait_keys(self.pid, sorted(set(captions)))
        start = target.mark
        expected_so_far = b""
        for caption in captions:
            if pace:
                time.sleep(pace)
            click(*keys[caption].centre)
            expected_so_far += typed(caption)
            if wait_each and expected is None:
                self._expect(target, start, expected_so_far, f"the click on {caption!r}")
        move_pointer_away()
        self._expect(target, start, expected if expected is not None else expected_so_far,
                     f"{len(captions)} clicks on {captions!r}", timeout)
        target.mark = len(target.received())

    def _expect(self, target, start, expected, what, timeout=5):
        try:
            poll(f"{expected!r}", lambda: target.received()[start:] == expected, timeout, 0.02)
        except Timeout:
            boxes = self.boxes(self.pid, self.window)
            shown = f"; the keyboard shows {boxes!r}" if boxes else ""
            self.fail(f"after {what} the target received "
                      f"{target.received()[start:]!r}, expected {expected!r}{shown}")

    def menu_caption(self, name):
        return self.menu_item(self.pid, name)


class BuiltInKeyboardsTest(TypingTestCase):
    def setUp(self):
        super().setUp()
        self.target = Target(self, "Target")
        self.start_keyboard()
        self.connect(self.target)

    def test_full_keyboard_keys_type_their_characters(self):
        captions = ["Z", "q", "5", "0", "&", "+", "^", "%", "(", ")", "{", "}", "[", "]", '"',
                    "`", "'", " ", "\\", "@", "#", "$", "*", "_", "|", ",", ".", "/", "=", "<",
                    ">", "?", "!", ":", ";", "-"]
        self.type_keys(self.target, captions)

    def test_enter_tab_backspace_escape_and_delete(self):
        self.type_keys(self.target, ["Enter", "Tab", "BkSp", "Esc", "Del"])

    def test_keytype_page_sends_function_and_cursor_keys(self):
        self.choose(self.pid, "KeyType")
        keys = self.wait_keys(self.pid, ["F1", "F12", "Up", "Break"])
        self.assertNotIn("A", keys, "the special keys replace the top rows")
        self.assertIn("0", keys, "the lower rows stay")
        self.type_keys(self.target, ["F1", "F2", "F4", "F5", "F9", "F12", "Up", "Down", "Right",
                                     "Left", "Home", "End", "PgUp", "PgDn", "Ins"])
        self.choose(self.pid, "KeyType")
        keys = self.wait_keys(self.pid, ["A", "z"])
        self.assertNotIn("F1", keys)
        self.type_keys(self.target, ["A"])

    def test_letters_numbers_and_qwerty_keyboards(self):
        self.choose(self.pid, "Options", "Keyboard ", "Letters Keyboard")
        keys = self.wait_keys(self.pid, ["a", "z", " ", "Enter", "BkSp"])
        self.assertEqual(len(keys), 29, sorted(keys))
        self.type_keys(self.target, ["q", "z", " ", "Enter", "BkSp"])

        self.choose(self.pid, "Options", "Keyboard ", "Numbers Keyboard")
        keys = self.wait_keys(self.pid, ["1", "0", ".", "-", " ", "Enter", "BkSp"])
        self.assertEqual(len(keys), 15, sorted(keys))
        self.type_keys(self.target, ["7", ".", "-", "0", "Enter"])

        self.choose(self.pid, "Options", "Keyboard ", "QWERTY Keyboard")
        keys = self.wait_keys(self.pid, ["~", "&", "q", "=", "\\", ":", "?", "Esc", "Tab"])
        self.assertNotIn("Q", keys)
        self.type_keys(self.target, ["~", "&", "q", "=", "\\", ":", "?", "<", "`", '"', "Tab",
                                     "Esc"])
        self.choose(self.pid, "KeyType")
        self.wait_keys(self.pid, ["F1", "Del"])
        self.type_keys(self.target, ["Del", "F3", "PgDn", "Enter"])

        checked = {n.name for n in self.nodes(self.pid, into_hidden_menus=True)
                   if "checked" in n.states}
        self.assertIn("QWERTY Keyboard", checked)
        self.assertNotIn("Full Keyboard", checked)
        lines = open(settings_path(), "rb").read().split(b"\r\n")
        self.assertEqual(lines[7], b"3", "the keyboard type is saved")

    def test_upper_ansi_characters_arrive_intact_many_in_a_row(self):
        self.choose(self.pid, "Upper ANSI")
        upper = [chr(161 + k) for k in range(18)] + [chr(162 + k) for k in range(18, 94)]
        keys = self.wait_keys(self.pid, upper)
        self.assertNotIn("A", keys)
        self.menu_caption("Lower ANSI")
        # Ten keys a second, faster than anyone types with a pointer.
        burst = upper[:30] + upper[60:] + ["é", "é", "é", "ß", "ÿ", "¡"]
        self.type_keys(self.target, burst, wait_each=False, pace=0.1)
        self.choose(self.pid, "Lower ANSI")
        self.wait_keys(self.pid, ["A", "&"])
        self.menu_caption("Upper ANSI")
        self.type_keys(self.target, ["A", "&"])

    @for_each(*JOURNEY)
    def test_every_key_types_what_it_shows(self, page):
        """Every key of a keyboard or page, reached through the pages before it, types what it shows"""
        shown = None
        for step in JOURNEY[:JOURNEY.index(page) + 1]:
            if step.path:
                self.choose(self.pid, *step.path)
            keys = self.settled_keys(self.pid, f"the keys of {step.name}",
                                     lambda keys: keys and set(keys) != shown)
            shown = set(keys)
        self.target.mark = len(self.target.received())
        # Reading order, so that a key lost in the middle shows where it was.
        captions = sorted((c for c in keys if c not in SILENT),
                          key=lambda c: (keys[c].centre[1], keys[c].centre[0]))
        # Characters off the keyboard map borrow keycodes: give those the pace of the burst
        # test above.
        pace = 0.1 if "ANSI" in page.name else 0.02
        self.type_keys(self.target, captions, wait_each=False, pace=pace, timeout=10)

    def test_resend_of_many_upper_characters_arrives_intact(self):
        # Each key sends the whole collected text again: long strings of characters that
        # are not on the keyboard map.
        self.choose(self.pid, "Upper ANSI")
        upper = [chr(200 + k) for k in range(20)]
        self.choose(self.pid, "Resend")
        self.menu_caption("*Resend")
        expected = b"".join("".join(upper[:n]).encode("utf-8") for n in range(1, 21))
        self.type_keys(self.target, upper, expected=expected, wait_each=False, pace=0.3,
                       timeout=20)

    @for_each(Armed(name="Shift 1", menu="Shift ", armed="Shift*", caption="1", expected=b"!"),
              Armed(name="Shift a", menu="Shift ", armed="Shift*", caption="a", expected=b"A"),
              Armed(name="Ctrl a", menu="Ctrl ", armed="Ctrl*", caption="a", expected=b"\x01"),
              Armed(name="Alt x", menu="Alt ", armed="Alt*", caption="x", expected=b"\x1bx"))
    def test_armed_modifiers_apply_to_the_next_key_only(self, armed):
        self.choose(self.pid, armed.menu)
        self.menu_caption(armed.armed)
        self.type_keys(self.target, [armed.caption], expected=armed.expected)
        self.menu_caption(armed.menu)
        self.type_keys(self.target, [armed.caption])

    def test_resend_types_the_collected_keys_again_until_enter(self):
        self.choose(self.pid, "Resend")
        self.menu_caption("*Resend")
        self.type_keys(self.target, ["a", "b", "Enter"], expected=b"aabab\r")
        self.menu_caption("Resend")
        self.type_keys(self.target, ["c"])

    def test_caps_lock_does_not_change_what_is_typed(self):
        self.target.activate()
        run("xdotool", "key", "Caps_Lock", check=True)
        poll("Caps Lock to be on", caps_lock_on, 5)
        try:
            self.type_keys(self.target, ["a", "A", "1", "z", "Z"])
        finally:
            self.target.activate()
            run("xdotool", "key", "Caps_Lock")
            poll("Caps Lock to be off", lambda: not caps_lock_on(), 5)


class TargetsTest(TypingTestCase):
    def test_no_application_connected(self):
        self.start_keyboard()
        key = self.wait_keys(self.pid, ["a"])["a"]
        click(*key.centre)
        move_pointer_away()
        box = self.wait_box("No Application Connected", self.pid)
        self.assertIn(NO_APPLICATION, self.box_text(self.pid, "No Application Connected"))
        self.dismiss_box(box)

    def test_a_closed_target_is_reported_and_the_keyboard_keeps_working(self):
        first = Target(self, "Doomed", name="doomed")
        self.start_keyboard()
        self.connect(first)
        first.close()
        key = self.wait_keys(self.pid, ["b"])["b"]
        click(*key.centre)
        move_pointer_away()
        box = self.wait_box("Sorry.", self.pid)
        self.assertIn(UNABLE.format(""), self.box_text(self.pid, "Sorry."))
        self.dismiss_box(box)
        self.assertIsNone(self.quovel.poll())

        second = Target(self, "Survivor", name="survivor")
        self.connect(second, "b")
        self.type_keys(second, ["c", "d"])

    def test_windows_with_the_same_title_prefix_get_their_own_keys(self):
        short = Target(self, "Notes", name="short", geometry="40x8+20+20")
        long = Target(self, "Notes 2", name="long", geometry="40x8+520+20")
        self.start_keyboard()
        self.connect(long)
        self.type_keys(long, ["x"])
        self.connect(short, "y")
        self.type_keys(short, ["z"])
        self.assertEqual(long.received(), b"ax")
        self.assertEqual(short.received(), b"yz")


if __name__ == "__main__":
    unittest.main()
