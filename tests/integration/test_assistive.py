"""Every control worked by an assistive tool over AT-SPI, as a user works it by hand: text
set into a box reaches the program, the toggle of an option button or a check box selects
it, keys are read by their spoken names on every keyboard, each control reads by its true
role, and Tab leaves the macro composer's text box."""

import unittest

from quovel_it import (Target, click, menus_open, move_pointer_away, poll, read_bytes, run,
                       settings_lines, settings_path, walk, windows_named, write_bytes)
from test_access import settings
from test_custom import DESIGNER
from test_typing import TypingTestCase

# Keys whose captions a reader must not say as they stand, with the names it says instead.
SPOKEN = {" ": "Space", "BkSp": "Backspace", "Esc": "Escape", "Ins": "Insert", "Del": "Delete",
          "PgUp": "Page Up"}


def action(node, *names):
    """Runs the first action of the node whose name is one of names (any case)."""
    actions = node.accessible.queryAction()
    offered = [actions.getName(i) for i in range(actions.nActions)]
    for i, name in enumerate(offered):
        if name.lower() in names:
            actions.doAction(i)
            return
    raise AssertionError(f"{node!r} offers {offered}, none of {names}")


def set_text(node, text):
    node.accessible.queryEditableText().setTextContents(text)


def text_of(node):
    text = node.accessible.queryText()
    return text.getText(0, text.characterCount)


class AssistiveToolTest(TypingTestCase):
    def setUp(self):
        super().setUp()
        write_bytes(settings_path(), settings())
        self.start_keyboard()
        self.wait_keys(self.pid, ["a"])

    def top(self, title):
        """The nodes of our top-level window with this title, past the key grid's keys."""
        def find():
            app = self.app(self.pid)
            for i in range(app.childCount):
                child = app.getChildAtIndex(i)
                if child is not None and child.name == title:
                    return walk(child, descend=lambda n: n.role != "push button")
            return None
        return poll(f'the "{title}" window', find, 10, interval=0.1)

    def control(self, title, role, name, showing=True):
        def find():
            for node in self.top(title):
                if node.role == role and node.name.strip() == name and (
                        node.showing or not showing):
                    return node
            return None
        return poll(f"the {role} {name!r} in {title!r}", find, 10, interval=0.1)

    def showing(self, title, role, name):
        return any(n.role == role and n.name == name and n.showing for n in self.top(title))

    def saved_line(self, index, value):
        poll(f"{value!r} on line {index + 1} of the settings file",
             lambda: (settings_lines(read_bytes(settings_path())) or [None] * 16)[index] == value,
             10, interval=0.1)

    def test_rows_and_columns_set_over_the_bus_are_the_size_arrange_builds(self):
        self.choose(self.pid, "Options", "Design Custom")
        rows = self.control(DESIGNER, "text", "Rows")
        columns = self.control(DESIGNER, "text", "Columns")
        set_text(rows, "2")
        set_text(columns, "7")
        self.assertEqual((text_of(rows), text_of(columns)), ("2", "7"))
        action(self.control(DESIGNER, "push button", "Arrange"), "press")
        # The Full keyboard's keys past the fourteenth have captions: Arrange asks first.
        action(self.control("WARNING!", "push button", "Yes"), "press")
        poll("14 keys on the keyboard",
             lambda: len([n for n in self.top("Quovel") if n.role == "push button"
                          and n.showing and not n.in_box]) == 14, 10, interval=0.1)

    def test_the_toggle_action_selects_an_option_as_a_click_does(self):
        self.choose(self.pid, "Options", "Hover")
        self.wait_box("Set Hover", self.pid)
        on = self.control("Set Hover", "radio button", "Hover trigger on")
        action(on, "toggle")
        poll("the interval box shown",
             lambda: self.showing("Set Hover", "text", "Interval in seconds"), 5, 0.1)
        on, off = (self.control("Set Hover", "radio button", n)
                   for n in ("Hover trigger on", "Hover trigger off"))
        self.assertIn("checked", on.states)
        self.assertNotIn("checked", off.states, "one option at a time")
        set_text(self.control("Set Hover", "text", "Interval in seconds"), "2.5")
        action(self.control("Set Hover", "push button", "Ok"), "press")
        poll("the dialog to close", lambda: not windows_named("^Set Hover$", pid=self.pid))
        self.saved_line(9, "2500")  # the interval typed over the bus is the one in use

        self.choose(self.pid, "Options", "Hover")
        action(self.control("Set Hover", "radio button", "Hover trigger off"), "toggle")
        poll("the interval box hidden",
             lambda: not self.showing("Set Hover", "text", "Interval in seconds"), 5, 0.1)
        self.assertNotIn("checked",
                         self.control("Set Hover", "radio button", "Hover trigger on").states)

    def test_the_delay_time_box_and_check_box_set_over_the_bus_are_the_ones_saved(self):
        self.choose(self.pid, "Options", "Scan")
        title = "Delay Time"
        self.wait_box(title, self.pid)
        hold = self.control(title, "check box",
                            "Maintain horizontal scan if mouse button held more than 2 seconds")
        self.assertNotIn("checked", hold.states)
        action(hold, "toggle")
        poll("the check box checked", lambda: "checked" in self.control(
            title, "check box", hold.name.strip()).states, 5, 0.1)
        set_text(self.control(title, "text", "Delay time in seconds"), "3")
        action(self.control(title, "push button", "OK"), "press")
        self.saved_line(2, "3000")
        self.saved_line(8, "1")  # a held press keeps the row

    def test_keys_read_by_their_spoken_names_after_every_keyboard_change(self):
        # Each step: the menu path, a key of the keyboard or page it leads to, and the
        # spoken names that must be among its keys.
        steps = ((("Options", "Keyboard ", "Letters Keyboard"), "a", {"Space", "Backspace"}),
                 (("Options", "Keyboard ", "QWERTY Keyboard"), "q", {"Space", "Backspace"}),
                 (("KeyType",), "F1", {"Insert", "Delete", "Page Up"}),
                 (("KeyType",), "q", {"Space"}),
                 (("Options", "Keyboard ", "Full Keyboard"), "a", {"Space", "Backspace"}))
        for path, key, spoken in steps:
            self.choose(self.pid, *path)
            keys = self.wait_keys(self.pid, [key])
            names = {node.name for node in keys.values()}
            self.assertFalse(names & set(SPOKEN), f"{path[-1]}: raw captions read {names}")
            self.assertLessEqual(spoken, names, path[-1])

    def test_controls_read_by_their_roles(self):
        # An item that opens a menu reads as collapsed, or expanded while its menu shows;
        # the toolkit's bridge to the bus knows no role of its own for it.
        for caption in ("Keyboard ", "Font Magnification"):
            item = self.find_menu_item(self.pid, caption, showing=False)
            self.assertIsNotNone(item, caption)
            self.assertIn("collapsed", item.states, f"{caption.strip()} opens a menu")
            self.assertIn("expandable", item.states)
            self.assertEqual(item.accessible.childCount, 1, "its menu")
        self.assertNotIn("collapsed", self.find_menu_item(self.pid, "Pop Up", showing=False).states)
        options = self.menu_item(self.pid, "Options")
        click(*options.centre)
        keyboard = self.menu_item(self.pid, "Keyboard ")
        action(keyboard, "showmenu", "show menu", "press")
        poll("the Keyboard item expanded", lambda: "expanded" in self.menu_item(
            self.pid, "Keyboard ").states, 5, 0.1)
        self.menu_item(self.pid, "QWERTY Keyboard")  # its menu shows
        run("xdotool", "key", "Escape")
        run("xdotool", "key", "Escape")
        poll("the menus to close", lambda: not menus_open(self.pid), 5)
        self.choose(self.pid, "Help", "About")
        link = poll("the link", lambda: next((n for n in self.top("About Quovel")
                                               if n.name.startswith("http")), None), 10, 0.1)
        self.assertEqual(link.role, "link")
        self.assertIn("focusable", link.states)

    def test_tab_leaves_the_macro_text_box(self):
        self.follow(Target(self, "Target"))
        self.choose(self.pid, "Macro")
        self.wait_box("Macro", self.pid)
        box = self.control("Macro", "text", "Macro text")
        click(*box.centre)
        move_pointer_away()
        poll("the box focused", lambda: "focused" in self.control("Macro", "text",
                                                                 "Macro text").states, 5, 0.1)
        run("xdotool", "key", "--clearmodifiers", "Tab", check=True)
        poll("the focus past the box",
             lambda: "focused" not in self.control("Macro", "text", "Macro text").states, 5, 0.1)
        self.assertEqual(text_of(self.control("Macro", "text", "Macro text")), "",
                         "Tab typed nothing into the box")
        focused = [n for n in self.top("Macro") if "focused" in n.states and n.role != "dialog"]
        self.assertEqual([n.role for n in focused], ["push button"])


class AboutLinkPressTest(TypingTestCase):
    def test_the_links_press_action_opens_it_as_a_click_does(self):
        import os
        from quovel_it import quovel_environment
        env = quovel_environment()
        env["PATH"] = os.path.join(self.work, "empty")  # no web page handler: an error box
        self.quovel = self.start_quovel(env=env)
        self.window = self.wait_main_window(self.quovel)
        self.pid = self.quovel.pid
        self.choose(self.pid, "Help", "About")
        link = poll("the link", lambda: next((n for n in self.nodes(self.pid)
                                               if n.role in ("link", "push button")
                                               and n.name.startswith("http")), None), 10, 0.1)
        action(link, "press", "click", "jump")
        box = self.wait_box("Error", self.pid)
        self.assertTrue(any(t.startswith("Quovel is unable to open " + link.name)
                            for t in self.box_text(self.pid, "Error")))
        self.dismiss_box(box)


if __name__ == "__main__":
    unittest.main()
