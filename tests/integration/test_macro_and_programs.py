"""The macro composer, starting and closing programs, the instructions and the about box, on
the real desktop: composed on the keyboard, delivered into real X clients, read back from
other processes."""

import ctypes
import multiprocessing
import os
import signal
import stat
import subprocess
import time
import unittest

import pyatspi

from quovel_it import (GtkTarget, Target, case, click, for_each,
                       move_pointer_away, poll, quovel_environment, run, wait_gone,
                       windows_named)
from test_typing import TypingTestCase

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MANUAL = os.path.join(SOURCE, "data", "quovel32.txt")


def double_click(x, y):
    run("xdotool", "mousemove", "--sync", str(int(x)), str(int(y)), check=True)
    run("xdotool", "click", "--repeat", "2", "--delay", "80", "1", check=True)


def write_program(path, body):
    with open(path, "w") as f:
        f.write("#!/bin/sh\n" + body)
    os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR)


@case
class Text:
    name: str
    text: str
    typed: str = None  # what arrives, when it is not the text itself


# Texts that begin with characters the keymap lacks, each of which needs a borrowed keycode
# right after the target has been activated.
OFF_THE_KEYMAP = (
    Text(name="inverted exclamation mark", text="\u00a1"),
    Text(name="two accented letters", text="\u00e9\u00e0"),
    Text(name="a letter then eth", text="a\u00d0"),
    Text(name="spanish question", text="\u00bfQu\u00e9 tal?"),
    Text(name="euro then digit", text="\u20ac5"),
    Text(name="upper half of latin 1 and the euro",
         text="".join(chr(c) for c in range(0xA1, 0x100) if c != 0xAD) + "\u20ac"),
    # An assistive tool may set a letter and its accent apart: what shows is what arrives.
    Text(name="a letter and its accent apart", text="Que\u0301", typed="Qu\u00e9"),
)


# 500 distinct characters, none on the keyboard map: each round of spare keycodes is lent
# again and again.
FIVE_HUNDRED = "".join(chr(c) for c in range(0x100, 0x100 + 500))


def _die_with_parent():
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


class CpuHogs:
    """A busy loop on every processor while it is entered: the load under which a target
    reads its key events late."""

    def __enter__(self):
        # A test killed by its time limit never reaches __exit__: the hogs die with this
        # process instead of loading the machine for every later run.
        self.hogs = [subprocess.Popen(["sh", "-c", "while :; do :; done"],
                                      start_new_session=True, preexec_fn=_die_with_parent)
                     for _ in range(multiprocessing.cpu_count())]
        return self

    def __exit__(self, *exc):
        for hog in self.hogs:
            hog.kill()
            hog.wait()


class MacroTest(TypingTestCase):
    def setUp(self):
        super().setUp()
        self.target = Target(self, "Target")
        self.start_keyboard()
        self.connect(self.target)

    def open_composer(self):
        self.choose(self.pid, "Macro")
        return poll("the composer", lambda: next(iter(windows_named("^Macro$", pid=self.pid)),
                                                    None))

    def compose(self, captions, pace=0.0):
        """Clicks the keys, pace seconds apart: the speed of the user the test plays."""
        keys = self.wait_keys(self.pid, sorted(set(captions)))
        for caption in captions:
            if pace:
                time.sleep(pace)
            click(*keys[caption].centre)
        move_pointer_away()

    def composed(self):
        node = self.dialog_node(self.pid, "Macro", "text")
        return node.accessible.queryText().getText(0, -1)

    def wait_composed(self, text):
        poll(f"{text!r} in the composer", lambda: self.composed() == text, 10, interval=0.1)

    def set_composed(self, text):
        """Puts the text into the composer's box as an assistive tool does."""
        node = self.dialog_node(self.pid, "Macro", "text")
        node.accessible.queryEditableText().setTextContents(text)
        self.wait_composed(text)

    def press(self, button):
        click(*self.dialog_node(self.pid, "Macro", "push button", button).centre)
        move_pointer_away()

    def wait_composer_closed(self, window):
        poll("the composer to close", lambda: window not in windows_named(".*"), 10)

    def test_send_types_the_macro_with_a_spelled_out_enter(self):
        composer = self.open_composer()
        self.compose(["H", "i", "{", "E", "N", "T", "E", "R", "}", "!", "+", "1"])
        self.wait_composed("Hi{ENTER}!+1")
        self.assertEqual(self.target.received()[self.target.mark:], b"",
                         "the keys went into the composer, not into the target")
        self.press("Send")
        self.target.wait_received(self.target.received()[:self.target.mark] + b"Hi\r!!")
        self.wait_composer_closed(composer)
        self.assertIsNone(self.quovel.poll())

    @for_each(*OFF_THE_KEYMAP)
    def test_send_types_a_text_that_begins_off_the_keymap(self, text):
        composer = self.open_composer()
        self.set_composed(text.text)
        before = self.target.received()
        self.press("Send")
        self.target.wait_received(before + (text.typed or text.text).encode("utf-8"), timeout=15)
        self.wait_composer_closed(composer)
        self.assertEqual(self.boxes(self.pid, self.window), [])

    def test_more_characters_off_the_keymap_than_spare_keycodes_go_into_the_composer(self):
        # Each keycode is lent again while the composer, a window of the keyboard's own
        # process, is the target: it cannot answer a ping while the keyboard types.
        composer = self.open_composer()
        self.choose(self.pid, "Upper ANSI")
        upper = [chr(c) for c in range(0xC0, 0xC0 + 24)]
        # Ten keys a second, as the other tests of many upper characters click them.
        self.compose(upper, pace=0.1)
        self.wait_composed("".join(upper))
        before = self.target.received()
        self.press("Send")
        self.target.wait_received(before + "".join(upper).encode("utf-8"), timeout=15)
        self.wait_composer_closed(composer)

    def test_five_hundred_characters_off_the_keymap_arrive_under_load(self):
        if isinstance(self.target, Target) and not isinstance(self.target, GtkTarget):
            # A target that answers no ping gives the sender nothing to wait for but time,
            # and an xterm under a busy loop on every processor has been seen reading a
            # key more than a second late: a keycode lent again by then reached it with
            # the next round's keysym.
            self.skipTest("xterm answers no ping: under this load it is given time alone")
        composer = self.open_composer()
        self.set_composed(FIVE_HUNDRED)
        before = self.target.received()
        with CpuHogs():
            self.press("Send")
            self.target.wait_received(before + FIVE_HUNDRED.encode("utf-8"), timeout=60)
        self.wait_composer_closed(composer)

    def test_clipboard_keeps_the_exact_text_after_the_composer_closed(self):
        composer = self.open_composer()
        self.compose(["P", "a", "s", "t", "e", "{", "+", "}", " ", "m", "e"])
        self.wait_composed("Paste{+} me")
        self.press("Clipboard")
        self.wait_composer_closed(composer)
        pasted = poll("the text on the clipboard", lambda: run(
            "xclip", "-o", "-selection", "clipboard") == "Paste{+} me" and True, 10)
        self.assertTrue(pasted)
        self.assertEqual(self.target.received()[self.target.mark:], b"", "nothing is typed")

    def test_bringing_another_window_forward_sends_the_text_there(self):
        other = Target(self, "Other", name="other", geometry="40x8+900+40")
        composer = self.open_composer()
        self.compose(["w", "x"])
        self.wait_composed("wx")
        click(*self.window_centre(other.window))
        other.wait_received(b"wx")
        self.wait_composer_closed(composer)
        self.assertEqual(self.target.received()[self.target.mark:], b"")

    def window_centre(self, window):
        out = run("xdotool", "getwindowgeometry", str(window))
        pos = [int(v) for v in out.split("Position: ")[1].split(" ")[0].split(",")]
        size = [int(v) for v in out.split("Geometry: ")[1].split()[0].split("x")]
        return pos[0] + size[0] // 2, pos[1] + size[1] // 2


class MacroIntoGtkTest(MacroTest):
    """The same deliveries into a GTK entry, which reads the keyboard map its own way."""

    def setUp(self):
        TypingTestCase.setUp(self)
        self.target = GtkTarget(self, "Entry")
        self.start_keyboard()
        self.connect(self.target)

    # Not again here: an entry of one line takes no Enter, and the other two are about the
    # composer, not about the target.
    test_send_types_the_macro_with_a_spelled_out_enter = None
    test_bringing_another_window_forward_sends_the_text_there = None
    test_clipboard_keeps_the_exact_text_after_the_composer_closed = None
    test_more_characters_off_the_keymap_than_spare_keycodes_go_into_the_composer = None


class ProgramsTest(TypingTestCase):
    def test_load_starts_a_script_in_a_folder_whose_name_has_blanks(self):
        folder = os.path.join(self.work, "My Programs")
        os.makedirs(folder)
        marker = os.path.join(self.work, "started")
        write_program(os.path.join(folder, "start me; now.sh"),
                      f'printf "%s|" "$0" "$#" > "{marker}"\n')
        with open(os.path.join(folder, "not a program.txt"), "w") as f:
            f.write("text\n")
        self.quovel = self.start_quovel(cwd=self.work)
        self.window = self.wait_main_window(self.quovel)
        self.pid = self.quovel.pid

        names = self.load("My Programs", "start me; now.sh")
        self.assertNotIn("not a program.txt", names)
        poll("the marker file", lambda: os.path.exists(marker), 10)
        with open(marker) as f:
            self.assertEqual(f.read(), os.path.join(folder, "start me; now.sh") + "|0|",
                             "its own path, no argument")
        poll("the keyboard back", lambda: self.window in windows_named("^Quovel$"), 10)

    def load(self, folder, program):
        """Starts the program in the folder (below the keyboard's working folder) with Files >
        Load; returns the names the dialog listed in the folder."""
        self.choose(self.pid, "Files", "Load")
        poll("the keyboard to give way", lambda: self.window not in windows_named("^Quovel$"))
        entry = self.dialog_node(self.pid, "Load Application", "list item", folder)
        double_click(*entry.centre)
        item = self.dialog_node(self.pid, "Load Application", "list item", program)
        names = {n.name for n in self.dialog(self.pid, "Load Application") if n.role == "list item"}
        click(*item.centre)
        click(*self.dialog_node(self.pid, "Load Application", "push button", "OK").centre)
        move_pointer_away()
        return names

    def test_a_started_program_gets_the_environment_the_keyboard_was_started_with(self):
        # Started from a session that names no Qt platform, as on a Wayland desktop: a Qt
        # program the keyboard starts must choose its own.
        folder = os.path.join(self.work, "Tools")
        os.makedirs(folder)
        marker = os.path.join(self.work, "environment")
        write_program(os.path.join(folder, "show.sh"), f'env -0 > "{marker}.part"\n'
                      f'mv "{marker}.part" "{marker}"\n')
        given = quovel_environment()
        del given["QT_QPA_PLATFORM"]
        given["QUOVEL_IT_GIVEN"] = "as given"
        self.quovel = self.start_quovel(env=given, cwd=self.work)
        self.window = self.wait_main_window(self.quovel)
        self.pid = self.quovel.pid
        self.load("Tools", "show.sh")
        poll("the program's environment", lambda: os.path.exists(marker), 10)
        with open(marker, "rb") as f:
            entries = [e.decode() for e in f.read().split(b"\0") if e]
        received = dict(e.split("=", 1) for e in entries)
        # The shell adds its own few; nothing else may differ.
        for own in ("PWD", "OLDPWD", "SHLVL", "_"):
            received.pop(own, None)
            given.pop(own, None)
        self.assertEqual(received, given)

    def test_unload_closes_the_connected_xterm(self):
        target = Target(self, "Closable", name="closable")
        self.start_keyboard()
        self.connect(target)
        self.choose(self.pid, "Files", "Unload")
        poll("the xterm to close", lambda: target.process.poll() is not None, 10)
        self.assertIsNone(self.quovel.poll())
        poll("the keyboard", lambda: self.window in windows_named("^Quovel$"), 5)

    def test_an_xterm_under_the_window_id_of_an_unloaded_one_is_connected(self):
        # The server gives a new client the id range of one that left, so the same xterm
        # started again after the only one was unloaded gets the same window id.
        first = Target(self, "Reused", name="first")
        self.start_keyboard()
        self.connect(first)
        self.choose(self.pid, "Files", "Unload")
        poll("the xterm to close", lambda: first.process.poll() is not None, 10)
        wait_gone(first.window, "the unloaded xterm's window")
        again = Target(self, "Reused", name="again")
        if again.window != first.window:
            self.skipTest(f"the new xterm got window {again.window}, not {first.window}")
        self.connect(again)
        self.type_keys(again, ["b", "c"])


class HelpTest(TypingTestCase):
    def start(self, env=None):
        self.quovel = self.start_quovel(env=env)
        self.window = self.wait_main_window(self.quovel)
        self.pid = self.quovel.pid

    def test_instructions_show_the_manual_and_ok_brings_the_keyboard_back(self):
        target = Target(self, "Target")
        self.start()
        self.connect(target)
        self.choose(self.pid, "Help", "Instructions")
        poll("the keyboard to give way", lambda: self.window not in windows_named("^Quovel$"))
        with open(MANUAL, "rb") as f:
            manual = f.read()[:-1].decode("cp1252")
        text = self.dialog_node(self.pid, "Instructions", "text")
        shown = poll("the manual", lambda: text.accessible.queryText().getText(0, -1) or None)
        self.assertEqual(shown, manual)
        self.assertIn("If the user is unable to move the mouse at all, Quovel provides ", shown)
        click(*self.dialog_node(self.pid, "Instructions", "push button", "Ok").centre)
        move_pointer_away()
        # By its name: once the keyboard has followed an application, its window may come
        # back under another id.
        poll("the keyboard back", lambda: windows_named("^Quovel$", pid=self.pid), 10)
        poll("the viewer gone", lambda: not windows_named("^Instructions$", pid=self.pid), 10)
        # The application the user was typing into is active again: the next key types.
        self.type_keys(target, ["b"])

    def test_the_viewer_shows_every_line_of_the_manual_whole(self):
        # The box wraps a line longer than it is wide, which would leave the end of the
        # line alone on a line of its own: each line the box shows is one of the file.
        self.start()
        self.choose(self.pid, "Help", "Instructions")
        with open(MANUAL, "rb") as f:
            manual = f.read()[:-1].decode("cp1252")
        text = self.dialog_node(self.pid, "Instructions", "text").accessible.queryText()
        poll("the manual", lambda: text.characterCount > 0 or None)
        # The lines as laid out, one per start: a line's end, before its line break, gives
        # that line again, a wrapped line's end gives the next one.
        shown, offset, last = [], 0, None
        while offset < text.characterCount:
            line, start, end = text.getTextAtOffset(offset, pyatspi.TEXT_BOUNDARY_LINE_START)
            if start != last:
                shown.append(line.rstrip("\n").rstrip(" "))
                last = start
            offset = max(end, offset + 1)
        self.assertEqual(shown, [line.rstrip(" ") for line in manual.split("\n")])

    def test_the_about_link_starts_the_browser_the_desktop_names(self):
        log = os.path.join(self.work, "browser.log")
        # The desktop's handler reads the program as the first word of the entry's Exec.
        browser = os.path.join(self.work, "stand-in-browser")
        write_program(browser, f'printf "%s\\n" "$#" "$@" > "{log}"\n')
        applications = os.path.join(os.environ["XDG_DATA_HOME"], "applications")
        os.makedirs(applications, exist_ok=True)
        with open(os.path.join(applications, "stand-in-browser.desktop"), "w") as f:
            f.write("[Desktop Entry]\nType=Application\nName=Stand-in Browser\n"
                    f"Exec={browser} %u\n"
                    "MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n")
        with open(os.path.join(os.environ["XDG_CONFIG_HOME"], "mimeapps.list"), "w") as f:
            f.write("[Default Applications]\n" + "".join(
                f"{t}=stand-in-browser.desktop\n"
                for t in ("text/html", "x-scheme-handler/http", "x-scheme-handler/https")))
        env = quovel_environment()
        for variable in ("BROWSER", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                         "GNOME_DESKTOP_SESSION_ID"):
            env.pop(variable, None)
        self.start(env)
        self.choose(self.pid, "Help", "About")
        version = self.dialog_node(self.pid, "About Quovel", "label", "Version 6.0")
        self.assertTrue(version.showing)
        link = next(n for n in self.dialog(self.pid, "About Quovel")
                    if n.role == "link" and n.name.startswith("http"))
        click(*link.centre)
        move_pointer_away()
        args = poll("the browser's arguments", lambda: open(log).read() if os.path.exists(log)
                    else None, 15)
        self.assertEqual(args, f"1\n{link.name}\n", "the address is its only argument")
        click(*self.dialog_node(self.pid, "About Quovel", "push button", "OK").centre)
        poll("the keyboard back", lambda: self.window in windows_named("^Quovel$"), 10)

    def test_without_a_web_page_handler_the_link_says_so(self):
        env = quovel_environment()
        env["PATH"] = os.path.join(self.work, "empty")
        self.start(env)
        self.choose(self.pid, "Help", "About")
        link = poll("the link", lambda: next((n for n in self.dialog(self.pid, "About Quovel")
                                               if n.role == "link" and n.name.startswith("http")),
                                              None))
        click(*link.centre)
        move_pointer_away()
        box = self.wait_box("Error", self.pid)
        texts = self.box_text(self.pid, "Error")
        self.assertTrue(any(t.startswith("Quovel is unable to open " + link.name) for t in texts),
                        texts)
        self.dismiss_box(box)
        click(*self.dialog_node(self.pid, "About Quovel", "push button", "OK").centre)
        poll("the keyboard back", lambda: self.window in windows_named("^Quovel$"), 10)


if __name__ == "__main__":
    unittest.main()
