"""The custom keyboard, end to end: designed with real clicks in the designer, saved, read at
the next start and typed into a real X client; and its file, which a kill at any moment of a
Save leaves whole.

Keys, menu items and the designer's controls are found on the accessibility bus; the keys of
a very large keyboard are not walked (there are tens of thousands of them).
"""

import os
import signal
import time
import unittest

from quovel_it import (Node, Target, caption_of_key, click, data_dir, move_pointer_away, poll,
                       read_bytes, run, settings_path, settings_text, walk, windows_named,
                       write_bytes)
from test_typing import TypingTestCase

DESIGNER = "Keyboard Customization Form"
# More children than any built-in keyboard has keys: such an object is a key grid.
MOST_CHILDREN = 400
# Entries of the designer's list, by their place in it.
ENTRIES = {"Space": 0, "Enter": 1, "#": 8, "&": 11, "€": 101, "é": 206}


def custom_path():
    return os.path.join(data_dir(), "CUSTOMQV.DAT")


def lines(*values):
    return b"".join(v + b"\r\n" for v in values)


def settings_with_type(keyboard_type, width=15000, height=2400):
    # Near the top of the screen, where the designer opens: it opens below the keyboard.
    return settings_text([0, -1, 0, 1500, 1500, height, width, keyboard_type, 0, 0, 0, 1, 0, 0, 0,
                          0])


def not_a_key_grid(node):
    """Leads a walk past the keys of a very large keyboard."""
    return node.accessible.childCount <= MOST_CHILDREN


class CustomTestCase(TypingTestCase):
    def frame(self, title, timeout=10):
        """The accessible object of our top-level window with this title."""
        def find():
            app = self.app(self.pid)
            for i in range(app.childCount):
                child = app.getChildAtIndex(i)
                if child is not None and child.name == title:
                    return child
            return None
        return poll(f"the {title!r} window on the accessibility bus", find, timeout, 0.1)

    def frame_nodes(self, title):
        return walk(self.frame(title), descend=not_a_key_grid)

    def control(self, role, name, title=DESIGNER, timeout=10):
        def find():
            for node in self.frame_nodes(title):
                if node.role == role and node.name == name and node.showing:
                    return node
            return None
        return poll(f"the {role} {name!r}", find, timeout, 0.1)

    def text_of(self, node):
        text = node.accessible.queryText()
        return text.getText(0, text.characterCount)

    def selected_key(self):
        """The row and column the designer shows, as the labels beside "Row" and "Column"."""
        labels = [n for n in self.frame_nodes(DESIGNER) if n.role == "label" and n.showing]
        def beside(caption):
            title = next(n for n in labels if n.name == caption)
            return next((n.name for n in labels
                         if n.extents[1] == title.extents[1] and n.extents[0] > title.extents[0]),
                        "")
        return beside("Row"), beside("Column")

    def keyboard_keys(self):
        """The showing keys of the keyboard window, in reading order; each key's caption
        is caption_of_key(key.name)."""
        keys = [n for n in self.frame_nodes("Quovel") if n.role == "push button" and n.showing]
        return sorted(keys, key=lambda n: (n.extents[1], n.extents[0]))

    def wait_key_count(self, count):
        def ready():
            keys = self.keyboard_keys()
            return keys if len(keys) == count else None
        return poll(f"{count} keys on the keyboard", ready, 10, 0.1)

    def open_designer(self):
        self.choose(self.pid, "Options", "Design Custom")
        poll("the designer", lambda: windows_named("^" + DESIGNER + "$", pid=self.pid), 10)
        return self.control("push button", "Arrange")

    def step_box_to(self, box_name, fewer, more, wanted):
        """Clicks the box's arrows until it holds the wanted number."""
        box = self.control("text", box_name)
        for _ in range(40):
            now = int(self.text_of(box))
            if now == wanted:
                return
            arrow = self.control("push button", fewer if now > wanted else more)
            click(*arrow.centre)
            poll(f"{box_name} to change", lambda: int(self.text_of(box)) != now, 5, 0.05)
        self.fail(f"{box_name} never reached {wanted}")

    def choose_entry(self, entry):
        """Pages the list down with clicks on its scroll bar until the entry shows, then
        clicks the entry."""
        index = ENTRIES[entry]
        entries = self.control("list", "Characters and keys")
        lx, ly, lw, lh = entries.extents
        for _ in range(60):
            item = Node(entries.accessible.getChildAtIndex(index), 0)
            self.assertEqual(item.name, entry)
            x, y, w, h = item.extents
            if "showing" in item.states and y >= ly and y + h <= ly + lh:
                click(x + w // 2, y + h // 2)
                return
            # The scroll bar's trough at the list's right edge, above its down arrow: a page
            # down.
            click(lx + lw - 8, ly + lh - 30)
            time.sleep(0.05)
        self.fail(f"the list never showed {entry!r}")


class DesignedKeyboardTest(CustomTestCase):
    def test_a_keyboard_designed_with_clicks_is_saved_and_types_at_the_next_start(self):
        target = Target(self, "Target")
        self.start_keyboard()
        self.connect(target)
        self.choose(self.pid, "Options", "Keyboard ", "Numbers Keyboard")
        self.wait_key_count(15)

        # Five rows of three, as the Numbers keyboard is; two rows by the arrows.
        self.open_designer()
        self.assertEqual(self.text_of(self.control("text", "Rows")), "5")
        self.assertEqual(self.text_of(self.control("text", "Columns")), "3")
        self.step_box_to("Rows", "Fewer rows", "More rows", 2)
        click(*self.control("push button", "Arrange").centre)
        # Eight of the nine keys that go have captions (one is blank): Arrange asks first.
        self.wait_box("WARNING!", self.pid)
        self.assertIn("Arrange removes 8 keys that have captions. Arrange anyway?",
                      self.box_text(self.pid, "WARNING!"))
        yes = poll("the Yes button", lambda: next(
            (n for n in self.nodes(self.pid) if n.role == "push button" and n.name == "Yes"
             and n.showing), None), 10, 0.1)
        click(*yes.centre)
        keys = self.wait_key_count(6)
        self.assertEqual([caption_of_key(k.name) for k in keys], ["1", "2", "3", "4", "5", "6"])

        # Each key: a click on it selects it, a click on the list gives it the entry.
        design = [("Space", 2), ("Enter", 4), ("#", 5), ("&", 1), ("€", 0), ("é", 3)]
        for entry, key in design:
            click(*self.wait_key_count(6)[key].centre)
            poll("the selected key's row and column",
                 lambda: self.selected_key() == (str(key // 3 + 1), str(key % 3 + 1)), 5, 0.1)
            self.choose_entry(entry)
            shown = {"Space": " "}.get(entry, entry)
            poll(f"key {key} showing {shown!r}",
                 lambda: caption_of_key(self.wait_key_count(6)[key].name) == shown, 5, 0.1)
        move_pointer_away()
        self.assertEqual(target.received()[target.mark:], b"", "designing types nothing")

        click(*self.control("push button", "Save").centre)
        poll("the designer to close",
             lambda: not windows_named("^" + DESIGNER + "$", pid=self.pid), 10)
        expected = lines(b"2", b"3", b"\x80", b"&&", b" ", b"\xe9", b"Enter", b"#")
        poll("the custom keyboard file", lambda: read_bytes(custom_path()) == expected, 10)
        self.assertEqual(open(settings_path(), "rb").read().split(b"\r\n")[7], b"10")

        self.choose(self.pid, "Files", "Exit")
        self.wait_ended(self.quovel)
        self.start_keyboard()
        self.assertEqual([caption_of_key(k.name) for k in self.wait_key_count(6)],
                         ["€", "&", " ", "é", "Enter", "#"])
        custom = self.menu_item(self.pid, "Custom Keyboard", showing=False)
        self.assertIn("enabled", custom.states)
        self.assertIn("checked", custom.states)
        self.connect(target, "#")
        self.type_keys(target, ["€", "&", " ", "é", "Enter", "#", "€", "é"])

    def test_a_file_written_elsewhere_with_upper_characters_types_them(self):
        write_bytes(custom_path(), lines(b"1", b"4", b"\x80", b"\xe9", b"q", b"Enter"))
        write_bytes(settings_path(), settings_with_type(10))
        target = Target(self, "Target")
        self.start_keyboard()
        self.connect(target, "q")
        self.type_keys(target, ["€", "é", "€", "€", "é", "€", "Enter"], wait_each=False)


    def test_keys_of_characters_off_the_keymap_type_from_the_first_click(self):
        # The first key typed needs a lent keycode right after the target is activated;
        # code 0x81 stands for no character: its key reads by its code and types nothing.
        write_bytes(custom_path(), lines(b"1", b"4", b"\xd0", b"\xbf", b"\x81", b"q"))
        write_bytes(settings_path(), settings_with_type(10))
        target = Target(self, "Target")
        self.start_keyboard()
        self.connect(target, "\u00d0")
        self.type_keys(target, ["\u00bf", "\u00d0", "q"])
        keys = self.wait_keys(self.pid, ["U+0081"])
        click(*keys["U+0081"].centre)
        move_pointer_away()
        box = self.wait_box("Sorry.", self.pid)
        self.assertEqual(self.box_text(self.pid, "Sorry."),
                         ['Quovel cannot type "U+0081": the control character U+0081 cannot be '
                          'typed. Nothing was typed.'])
        self.dismiss_box(box)
        self.assertEqual(target.received()[target.mark:], b"")


class SaveUnderKillTest(CustomTestCase):
    def temporary_files(self):
        return [n for n in os.listdir(data_dir()) if n.startswith(".CUSTOMQV.DAT.")]

    def design(self, rows, columns):
        self.open_designer()
        for name, value in (("Rows", rows), ("Columns", columns)):
            click(*self.control("text", name).centre)
            run("xdotool", "key", "--clearmodifiers", "ctrl+a", check=True)
            run("xdotool", "type", str(value), check=True)
        click(*self.control("push button", "Arrange").centre)
        poll(f"{rows} x {columns} keys", lambda: any(
            n.role == "panel" and n.accessible.childCount == rows * columns
            for n in self.frame_nodes("Quovel")), 20, 0.2)

    def slow_down_flushes(self):
        """Makes every flush to the disk of the keyboard's main thread take 1.5 s, so that a
        Save is caught between writing its temporary file and renaming it."""
        self.processes.start(["strace", "-qq", "-o", "/dev/null", "-p", str(self.pid), "-e",
                              "trace=fsync", "-e", "inject=fsync:delay_enter=1500000"], "strace")

        def traced():
            with open(f"/proc/{self.pid}/status") as status:
                return any(l.startswith("TracerPid:") and l.split()[1] != "0" for l in status)
        poll("the keyboard to be traced", traced, 10, 0.05)

    def test_a_kill_during_save_leaves_a_complete_file(self):
        # A large keyboard, so that its file is large; the old file a small one.
        rows = columns = 181
        old = lines(b"1", b"2", b"x", b"y")
        new = lines(b"181", b"181", b"x", b"y") + b" \r\n" * (rows * columns - 2)
        write_bytes(custom_path(), old)
        write_bytes(settings_path(), settings_with_type(10))
        self.start_keyboard()
        self.wait_key_count(2)
        self.design(rows, columns)

        # Killed with its new file written but not yet in place: the old file is whole.
        self.slow_down_flushes()
        click(*self.control("push button", "Save").centre)
        poll("the new file written beside the old one", lambda: any(
            os.path.getsize(os.path.join(data_dir(), n)) == len(new)
            for n in self.temporary_files()), 20, 0.01)
        self.quovel.send_signal(signal.SIGKILL)
        self.wait_ended(self.quovel)
        self.assertEqual(read_bytes(custom_path()), old)

        # The next start reads the old file as it was, and removes what the killed Save
        # left; a Save that runs to its end puts the new file in place whole.
        self.assertTrue(self.temporary_files(), "the killed Save left its temporary file")
        self.start_keyboard()
        self.assertEqual([caption_of_key(k.name) for k in self.wait_key_count(2)], ["x", "y"])
        self.assertEqual(self.temporary_files(), [], "the killed Save's temporary is gone")
        self.assertFalse(windows_named("^Error$", pid=self.pid), "the file reads well")
        self.design(rows, columns)
        click(*self.control("push button", "Save").centre)
        poll("the new file", lambda: read_bytes(custom_path()) == new, 20, 0.05)
        self.quovel.send_signal(signal.SIGKILL)
        self.wait_ended(self.quovel)
        self.assertEqual(read_bytes(custom_path()), new)


if __name__ == "__main__":
    unittest.main()
