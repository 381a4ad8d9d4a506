"""Pictures of every keyboard type and page, for people to look at.

Run by tools/screenshots.sh inside a private X server; QUOVEL_SCREENSHOTS names the folder.
"""

import os
import sys
import unittest

from quovel_it import (KeyboardTestCase, click, frame_geometry, move_pointer_away, poll, run,
                       windows_named)

PAGES = [
    ("full", [], ["A", "z", "Enter"]),
    ("full-keytype", ["KeyType"], ["F1", "Up"]),
    ("full-upper-ansi", ["Upper ANSI"], ["¡", "ÿ"]),
    ("letters", ["Options", "Keyboard ", "Letters Keyboard"], ["a", "BkSp"]),
    ("numbers", ["Options", "Keyboard ", "Numbers Keyboard"], ["1", "BkSp"]),
    ("qwerty", ["Options", "Keyboard ", "QWERTY Keyboard"], ["~", "q"]),
    ("qwerty-keytype", ["KeyType"], ["F1", "Del"]),
]

# Windows that take the keyboard's place: picture name, menu path, caption, its OK button.
WINDOWS = [
    ("instructions", ["Help", "Instructions"], "Instructions", "Ok"),
    ("about", ["Help", "About"], "About Quovel", "OK"),
]


class Screenshots(KeyboardTestCase):
    needs_accessibility = True

    def test_every_keyboard_type_and_page(self):
        folder = os.environ["QUOVEL_SCREENSHOTS"]
        os.makedirs(folder, exist_ok=True)
        quovel = self.start_quovel()
        window = self.wait_main_window(quovel)
        run("xdotool", "windowsize", str(window), "1800", "420", check=True)
        run("xdotool", "windowmove", str(window), "40", "40", check=True)
        poll("the larger window", lambda: abs(frame_geometry(window)[2] - 1800) <= 10, 5)
        for name, menus, captions in PAGES:
            if menus:
                self.choose(quovel.pid, *menus)
            self.wait_keys(quovel.pid, captions)
            move_pointer_away()
            x, y, w, h = frame_geometry(window)
            path = os.path.join(folder, name + ".png")
            run("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", path,
                check=True, timeout=30)
            print(path)
        # The instructions and the about box, each in the keyboard's place.
        for name, menus, title, ok in WINDOWS:
            self.choose(quovel.pid, *menus)
            shown = poll(name, lambda: next(iter(windows_named(f"^{title}$", pid=quovel.pid)),
                                            None), 10)
            poll(f"the frame of {name}", lambda: frame_geometry(shown), 5)
            move_pointer_away()
            x, y, w, h = frame_geometry(shown)
            path = os.path.join(folder, name + ".png")
            run("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", path,
                check=True, timeout=30)
            print(path)
            click(*self.dialog_node(quovel.pid, title, "push button", ok).centre)
            poll(f"{name} closed", lambda: not windows_named(f"^{title}$", pid=quovel.pid), 10)
        # The designer, with the keyboard it is designing.
        self.choose(quovel.pid, "Options", "Design Custom")
        designer = poll("the designer", lambda: next(iter(windows_named(
            "^Keyboard Customization Form$", pid=quovel.pid)), None), 10)
        poll("the designer's frame", lambda: frame_geometry(designer), 5)
        move_pointer_away()
        for name, shown in (("designer", designer), ("designer-keyboard", window)):
            x, y, w, h = frame_geometry(shown)
            path = os.path.join(folder, name + ".png")
            run("import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage", path,
                check=True, timeout=30)
            print(path)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
