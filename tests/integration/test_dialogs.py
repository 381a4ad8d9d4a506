"""Every dialog, left every way a desktop offers: its own button and the window manager's
close box (wmctrl asks the window manager to close the window, which sends the dialog
WM_DELETE_WINDOW as a click on the close box does). Afterwards the keyboard is back, the
application the user was typing into is the active window again, and the next key typed on
the keyboard arrives there. While it is open, every dialog shows all of its buttons and
offers the window manager no minimising or maximising."""

import os
import re
import unittest

from quovel_it import (Target, active_window, case, click, client_geometry, describe, for_each,
                       atoms, frame_geometry, move_pointer_away, poll, quovel_environment, run,
                       wait_managed, windows_named)
from test_typing import TypingTestCase

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


@case
class Dialog:
    name: str
    menu: tuple
    title: str
    button: str  # the button the close box stands for
    hides_keyboard: bool
    # A question the button asks first, answered with its default (Return).
    question: str = ""
    # Of a fixed size: the window manager offers no maximising.
    fixed: bool = True


DIALOGS = (
    Dialog(name="set_hover", menu=("Options", "Hover"), title="Set Hover", button="Cancel",
           hides_keyboard=False),
    Dialog(name="delay_time", menu=("Options", "Scan"), title="Delay Time", button="Cancel",
           hides_keyboard=True),
    Dialog(name="designer", menu=("Options", "Design Custom"),
           title="Keyboard Customization Form", button="Cancel", hides_keyboard=False,
           question="WARNING!"),
    Dialog(name="macro", menu=("Macro",), title="Macro", button="Cancel", hides_keyboard=False,
           fixed=False),
    Dialog(name="load", menu=("Files", "Load"), title="Load Application", button="Cancel",
           hides_keyboard=True),
    Dialog(name="instructions", menu=("Help", "Instructions"), title="Instructions",
           button="Ok", hides_keyboard=True),
    Dialog(name="about", menu=("Help", "About"), title="About Quovel", button="OK",
           hides_keyboard=True),
)

MAXIMISE = {"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"}
# The Motif hints' flag that the functions field counts, and its functions.
MWM_HINTS_FUNCTIONS = 0x1
MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 0x1, 0x8, 0x10, 0x20


def motif_hints(window):
    """The flags and functions of the window's _MOTIF_WM_HINTS, None without the property."""
    out = run("xprop", "-id", str(window), "_MOTIF_WM_HINTS")
    values = [int(v, 16) for v in re.findall(r"0x[0-9a-fA-F]+", out.partition("=")[2])]
    return (values[0], values[1]) if len(values) >= 2 else None


def close_box(window):
    run("wmctrl", "-i", "-c", hex(window), check=True)


class DialogWaysOutTest(TypingTestCase):
    def setUp(self):
        super().setUp()
        self.target = Target(self, "Target")
        self.quovel = self.start_quovel(cwd=SOURCE)
        self.window = self.wait_main_window(self.quovel)
        self.pid = self.quovel.pid
        self.connect(self.target)

    def open(self, dialog):
        self.choose(self.pid, *dialog.menu)
        window = poll(f"the {dialog.title!r} window", lambda: next(iter(
            windows_named("^" + dialog.title + "$", pid=self.pid)), None), 10)
        return wait_managed(window, f"the {dialog.title!r} window")

    def check_shows_what_it_holds(self, dialog, window):
        # What the dialog tells the window manager: closing, and neither minimising nor
        # maximising. Openbox, whatever it is told, keeps minimising for itself.
        flags, functions = motif_hints(window) or (0, 0)
        self.assertTrue(flags & MWM_HINTS_FUNCTIONS, "the functions are left to the window manager")
        self.assertFalse(functions & (MWM_FUNC_ALL | MWM_FUNC_MINIMIZE | MWM_FUNC_MAXIMIZE),
                         f"Motif functions {functions:#x}")
        self.assertTrue(functions & MWM_FUNC_CLOSE)
        actions = poll("the actions the window manager allows",
                       lambda: atoms(window, "_NET_WM_ALLOWED_ACTIONS"), 5)
        self.assertIn("_NET_WM_ACTION_CLOSE", actions)
        if dialog.fixed:
            self.assertFalse(actions & MAXIMISE, f"{dialog.title} offers {actions}")
        x, y, w, h = client_geometry(window)
        for node in self.dialog(self.pid, dialog.title):
            if node.role != "push button" or not node.showing:
                continue
            bx, by, bw, bh = node.extents
            self.assertTrue(x <= bx and bx + bw <= x + w and y <= by and by + bh <= y + h,
                            f"{node.name!r} at {(bx, by, bw, bh)} is cut off by the window "
                            f"{(x, y, w, h)}")

    def answer_question(self, dialog):
        if dialog.question:
            self.dismiss_box(self.wait_box(dialog.question, self.pid))

    def check_back_in_the_application(self, dialog, window):
        poll(f"the {dialog.title!r} window to go",
             lambda: window not in windows_named("^" + dialog.title + "$", pid=self.pid), 10)
        poll("the keyboard back", lambda: windows_named("^Quovel$", pid=self.pid), 10)
        poll("the target to be the active window again",
             lambda: active_window() == self.target.window, 10,
             seen=lambda: describe(active_window()))
        self.type_keys(self.target, ["b"])
        self.assertIsNone(self.quovel.poll(), "the keyboard is still running")

    @for_each(*DIALOGS)
    def test_its_button_gives_the_application_back(self, dialog):
        window = self.open(dialog)
        self.check_shows_what_it_holds(dialog, window)
        click(*self.dialog_node(self.pid, dialog.title, "push button", dialog.button).centre)
        move_pointer_away()
        self.answer_question(dialog)
        self.check_back_in_the_application(dialog, window)

    @for_each(*DIALOGS)
    def test_the_close_box_is_its_button(self, dialog):
        window = self.open(dialog)
        if dialog.hides_keyboard:
            self.assertFalse(windows_named("^Quovel$", pid=self.pid), "the keyboard gave way")
        close_box(window)
        self.answer_question(dialog)
        self.check_back_in_the_application(dialog, window)

    def test_a_question_closed_by_its_close_box_answers_no(self):
        dialog = DIALOGS[2]
        window = self.open(dialog)
        click(*self.dialog_node(self.pid, dialog.title, "push button", "Cancel").centre)
        move_pointer_away()
        box = self.wait_box("WARNING!", self.pid)
        close_box(box)
        poll("the question to go", lambda: not windows_named("^WARNING!$", pid=self.pid), 10)
        poll("the keyboard back", lambda: windows_named("^Quovel$", pid=self.pid), 10)
        self.assertIn(window, windows_named("^" + dialog.title + "$", pid=self.pid),
                      "No: the designer stays open")
        close_box(window)
        self.answer_question(dialog)
        self.check_back_in_the_application(dialog, window)


class DesignerAtTwiceTheScaleTest(TypingTestCase):
    def test_the_keyboard_covers_neither_save_nor_cancel(self):
        env = quovel_environment()
        env["QT_SCALE_FACTOR"] = "2"
        self.quovel = self.start_quovel(env=env)
        self.window = self.wait_main_window(self.quovel)
        self.pid = self.quovel.pid
        title = "Keyboard Customization Form"
        # The accessibility bus reports Qt's pixels, twice the screen's at this scale.
        for name in ("Options", "Design Custom"):
            x, y = self.menu_item(self.pid, name).centre
            click(x * 2, y * 2)
        move_pointer_away()
        designer = poll("the designer", lambda: next(iter(
            windows_named("^" + title + "$", pid=self.pid)), None), 10)
        wait_managed(designer, "the designer")
        buttons = [self.dialog_node(self.pid, title, "push button", name).extents
                   for name in ("Save", "Cancel")]

        def keyboard_clear():
            keyboard = windows_named("^Quovel$", pid=self.pid)
            kx, ky, kw, kh = frame_geometry(keyboard[0])
            return all(x * 2 + w * 2 <= kx or kx + kw <= x * 2 or
                       y * 2 + h * 2 <= ky or ky + kh <= y * 2 for x, y, w, h in buttons)
        poll("the keyboard out of the way of Save and Cancel", keyboard_clear, 10)


if __name__ == "__main__":
    unittest.main()
