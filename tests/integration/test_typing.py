"""Keys clicked with the real pointer are typed into a real X client.

The target is an xterm whose raw tty hands every byte to a file; keys and menu items are
found on the accessibility bus by their captions and clicked with xdotool.
"""

import os
import time
import unittest

from quovel_it import (KeyboardTestCase, Target, Timeout, click, move_pointer_away, poll, run,
                       settings_path, windows_named)

NO_APPLICATION = "No application is connected to Quovel."
UNABLE = ("Quovel is unable to address {} window. Suggest you send to this window through an "
          "intermediary program, such as Notepad.")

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


def typed(caption):
    return NAMED_KEYS.get(caption, caption.encode("utf-8"))


class TypingTestCase(KeyboardTestCase):
    needs_accessibility = True

    def start_keyboard(self):
        self.quovel = self.start_quovel()
        self.window = self.wait_main_window(self.quovel)
        self.pid = self.quovel.pid
        return self.quovel

    def connect(self, target, caption="a", attempts=20):
        """Clicks a key until the keyboard has followed the target and the key arrives there.

        Until its tracking tick has seen the target, the keyboard answers a key with a
        message; the message is dismissed and the target brought back to the front."""
        target.activate()
        mark = len(target.received())
        key = self.wait_keys(self.pid, [caption])[caption]
        for _ in range(attempts):
            click(*key.centre)
            move_pointer_away()
            try:
                poll("the key in the target or a message", lambda: (
                    target.received()[mark:] == typed(caption)
                    or windows_named("^(No Application Connected|Sorry\\.)$", pid=self.pid)),
                    5)
            except Timeout:
                break
            if target.received()[mark:] == typed(caption):
                target.mark = len(target.received())
                return
            for box in windows_named("^(No Application Connected|Sorry\\.)$", pid=self.pid):
                self.dismiss_box(box, self.pid)
            target.activate()
        self.fail(f"the keyboard never typed into the target (it received "
                  f"{target.received()[mark:]!r})")

    def type_keys(self, target, captions, expected=None, wait_each=True, pace=0.0,
                  timeout=5):
        """Clicks each key; checks that exactly the expected bytes arrived.

        Without wait_each the keys are clicked one after another, pace seconds apart,
        without waiting for each to arrive."""
        keys = self.wait_keys(self.pid, sorted(set(captions)))
        start = target.mark
        expected_so_far = b""
        for caption in captions:
            if pace:
                time.sleep(pace)
            click(*keys[caption].centre)
            expected_so_far += typed(caption)
            if wait_each and expected is None:
                self._expect(target, start, expected_so_far, caption)
        move_pointer_away()
        self._expect(target, start, expected if expected is not None else expected_so_far,
                     "all keys", timeout)
        target.mark = len(target.received())

    def _expect(self, target, start, expected, what, timeout=5):
        try:
            poll(f"{expected!r}", lambda: target.received()[start:] == expected, timeout, 0.02)
        except Timeout:
            self.fail(f"after {what!r} the target received {target.received()[start:]!r}, "
                      f"expected {expected!r}")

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

    def test_every_key_of_every_keyboard_and_page_types_what_it_shows(self):
        # Break reaches xterm as no byte at all; the X11 back-end tests read its keysym.
        silent = {"Break"}
        pages = [
            ("Full", []), ("Full, function and cursor keys", ["KeyType"]),
            ("Full, upper ANSI", ["Upper ANSI"]),
            ("Letters", ["Options", "Keyboard ", "Letters Keyboard"]),
            ("Numbers", ["Options", "Keyboard ", "Numbers Keyboard"]),
            ("QWERTY", ["Options", "Keyboard ", "QWERTY Keyboard"]),
            ("QWERTY, function and cursor keys", ["KeyType"]),
        ]
        shown = None
        for name, path in pages:
            with self.subTest(page=name):
                if path:
                    self.choose(self.pid, *path)

                # The new keys, once they have stopped moving (a keyboard that changes the
                # window's height is arranged twice).
                last = {"place": None}

                def new_keys_in_place():
                    keys = self.keys(self.pid)
                    if not keys or set(keys) == shown:
                        return None
                    place = {c: k.centre for c, k in keys.items()}
                    settled, last["place"] = place == last["place"], place
                    return keys if settled else None
                keys = poll(f"the keys of {name}", new_keys_in_place, 10, interval=0.2)
                shown = set(keys)
                self.target.mark = len(self.target.received())
                # Reading order, so that a key lost in the middle shows where it was.
                captions = sorted((c for c in keys if c not in silent),
                                  key=lambda c: (keys[c].centre[1], keys[c].centre[0]))
                # Characters off the keyboard map borrow keycodes: give those the pace of
                # the burst test above.
                pace = 0.1 if "ANSI" in name else 0.02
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

    def test_armed_modifiers_apply_to_the_next_key_only(self):
        cases = [("Shift ", "Shift*", "1", b"!"), ("Shift ", "Shift*", "a", b"A"),
                 ("Ctrl ", "Ctrl*", "a", b"\x01"), ("Alt ", "Alt*", "x", b"\x1bx")]
        for menu, armed, caption, expected in cases:
            with self.subTest(menu=menu, key=caption):
                self.choose(self.pid, menu)
                self.menu_caption(armed)
                self.type_keys(self.target, [caption], expected=expected)
                self.menu_caption(menu)
                self.type_keys(self.target, [caption])

    def test_resend_types_the_collected_keys_again_until_enter(self):
        self.choose(self.pid, "Resend")
        self.menu_caption("*Resend")
        self.type_keys(self.target, ["a", "b", "Enter"], expected=b"aabab\r")
        self.menu_caption("Resend")
        self.type_keys(self.target, ["c"])

    def test_caps_lock_does_not_change_what_is_typed(self):
        self.target.activate()
        run("xdotool", "key", "Caps_Lock", check=True)
        try:
            self.type_keys(self.target, ["a", "A", "1", "z", "Z"])
        finally:
            self.target.activate()
            run("xdotool", "key", "Caps_Lock")


class TargetsTest(TypingTestCase):
    def test_no_application_connected(self):
        self.start_keyboard()
        key = self.wait_keys(self.pid, ["a"])["a"]
        click(*key.centre)
        move_pointer_away()
        box = self.wait_box("No Application Connected", self.pid)
        self.assertIn(NO_APPLICATION, self.box_text(self.pid, "No Application Connected"))
        self.dismiss_box(box, self.pid)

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
        self.dismiss_box(box, self.pid)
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
