"""Speak Highlight: each scanning step says the highlighted row or key by its spoken name
through a real speech-dispatcher, nothing is said with the option off, and where no
speech service answers the keyboard says once that there is none and scans on."""

import os
import re
import shutil
import unittest

from quovel_it import (Target, Timeout, click, client_geometry, move_pointer_away, poll,
                       quovel_environment, settings_dir, settings_path, windows_named, write_bytes)
from test_access import AccessTestCase, settings

STEP_MS = 300
SPEECH_DISPATCHER = shutil.which("speech-dispatcher")
ROW_SAID = re.compile(r"^row (\d+), (.+)$")


class PrivateSpeechDispatcher:
    """A speech-dispatcher of the test's own, on its own socket with its own configuration,
    whose one output module writes each text it is given to a file, a line each, instead
    of saying it."""

    def __init__(self, test):
        root = os.path.join(test.work, "speech")
        modules = os.path.join(root, "conf", "modules")
        os.makedirs(modules)
        os.makedirs(os.path.join(root, "log"))
        self.said_path = os.path.join(root, "said.txt")
        self.socket = os.path.join(root, "speechd.sock")
        # The paths go unquoted into the module's shell command.
        assert re.fullmatch(r"[A-Za-z0-9_./-]+", root), root
        write_bytes(os.path.join(root, "conf", "speechd.conf"), "\n".join([
            "LogLevel 4",
            f'LogDir "{root}/log"',
            # No sound card here: the module opens libao's null device, and writes the text.
            'AudioOutputMethod "libao"',
            'AddModule "said" "sd_generic" "said.conf"',
            'DefaultModule said',
            'DefaultLanguage "en"', ""]).encode())
        write_bytes(os.path.join(modules, "said.conf"), "\n".join([
            f"GenericExecuteSynth \"printf '%s\\\\n' \\'$DATA\\' >> {self.said_path}\"",
            'AddVoice "en" "MALE1" "plain"',
            'DefaultVoice "plain"',
            'GenericLanguage "en" "en" "utf-8"', ""]).encode())
        write_bytes(os.path.join(root, ".libao"), b"default_driver=null\n")
        test.processes.start(
            [SPEECH_DISPATCHER, "--run-single", "--timeout", "0",
             "--communication-method", "unix_socket", "--socket-path", self.socket,
             "--pid-file", os.path.join(root, "speechd.pid"),
             "--config-dir", os.path.join(root, "conf")],
            "speech-dispatcher", env=dict(os.environ, HOME=root), cwd=root)
        poll("speech-dispatcher's socket", lambda: os.path.exists(self.socket), 15)
        self.address = "unix_socket:" + self.socket

    def said(self):
        try:
            with open(self.said_path, encoding="utf-8") as f:
                return f.read().splitlines()
        except FileNotFoundError:
            return []


class SpeakHighlightCase(AccessTestCase):
    def setUp(self):
        super().setUp()
        write_bytes(settings_path(), settings(scan="-1", scan_interval=str(STEP_MS)))

    def speak_highlight(self, on):
        write_bytes(os.path.join(settings_dir(), "quovel.conf"),
                    b"speak-highlight=on\n" if on else b"speak-highlight=off\n")

    def highlight_caption(self):
        for node in self.nodes(self.pid):
            if node.role == "text" and node.showing and not node.in_box:
                return node.accessible.queryText().getText(0, -1)
        return None

    def wait_highlight_moving(self, steps):
        seen = set()
        poll(f"the highlight on {steps} keys", lambda: (seen.add(self.highlight_caption()),
                                                        len(seen - {None}) >= steps)[1], 20)


@unittest.skipUnless(SPEECH_DISPATCHER, "speech-dispatcher is not installed (tools/deps.sh test)")
class SpeakHighlightTest(SpeakHighlightCase):
    def setUp(self):
        super().setUp()
        self.speech = PrivateSpeechDispatcher(self)

    def start_speaking_keyboard(self):
        env = quovel_environment()
        env["SPEECHD_ADDRESS"] = self.speech.address
        self.start_keyboard(env)

    def rows(self):
        """The keys' accessible names (their spoken names), row by row from the top, each
        row from the left."""
        keys = self.wait_keys(self.pid, []).values()
        tops = sorted({key.extents[1] for key in keys})
        return [[key.name for key in sorted((k for k in keys if k.extents[1] == top),
                                            key=lambda k: k.extents[0])] for top in tops]

    def said_from(self, mark, count, what):
        return poll(what, lambda: (lambda said: said if len(said) >= count else None)(
            self.speech.said()[mark:]), 20, seen=lambda: f"said {self.speech.said()!r}")

    def test_each_step_says_the_highlighted_row_and_then_key_by_its_spoken_name(self):
        # Steps long enough to take a row while it is the one said, on a loaded machine.
        write_bytes(settings_path(), settings(scan="-1", scan_interval="1000"))
        self.speak_highlight(True)
        target = Target(self, "Target")  # a selection needs a window to type into
        self.start_speaking_keyboard()
        self.follow(target)
        rows = self.rows()
        self.assertGreater(len(rows), 2)
        said = self.said_from(0, 3, "three rows said")
        numbers = []
        for line in said[:3]:
            match = ROW_SAID.match(line)
            self.assertIsNotNone(match, f"a row step says its row: {said!r}")
            number = int(match.group(1))
            self.assertTrue(match.group(2).strip(), "a key's spoken name, not its bare caption")
            self.assertEqual(match.group(2), rows[number - 1][0],
                             f"a row is said with its first key: {said!r} of {rows!r}")
            numbers.append(number)
        self.assertEqual(numbers[1:], [n % len(rows) + 1 for n in numbers[:-1]],
                         "the rows one after another")

        # One switch press takes a row of several keys while it is said: its keys are said
        # one by one.
        def said_long_row():
            last = self.speech.said()[-1]
            match = ROW_SAID.match(last)
            return match and len(rows[int(match.group(1)) - 1]) > 3
        poll("a row of several keys said", said_long_row, 30, interval=0.01)
        mark = len(self.speech.said())
        x, y, w, h = client_geometry(self.window)
        click(x + w - 3, y + h - 8)  # the keyboard's background, right of the last keys
        move_pointer_away()
        keys_said = self.said_from(mark, 3, "keys said after the row was taken")
        taken = [ROW_SAID.match(line) for line in self.speech.said()[:mark]][-1]
        self.assertFalse(any(ROW_SAID.match(line) for line in keys_said[:3]),
                         f"taken at once: {keys_said!r}")
        # The row's first key was said with the row; the steps go on from the second.
        self.assertEqual(keys_said[:3], rows[int(taken.group(1)) - 1][1:4],
                         f"the taken row's keys by spoken name, after {taken.group(0)!r}")
        self.assertEqual(windows_named(".", pid=self.pid), [self.window],
                         "no box while speech works")

    def test_nothing_is_said_with_speak_highlight_off(self):
        self.speak_highlight(False)
        self.start_speaking_keyboard()
        self.assertFalse(self.menu_checked("Speak Highlight"))
        self.wait_highlight_moving(4)
        self.assertEqual(self.speech.said(), [])
        # The same keyboard and service speak once it is switched on.
        self.choose(self.pid, "Options", "Speak Highlight")
        self.said_from(0, 1, "a step said once switched on")


class SpeakHighlightWithoutSpeechTest(SpeakHighlightCase):
    def test_missing_speech_is_said_once_and_scanning_goes_on(self):
        self.speak_highlight(True)
        # A socket no server listens on, and no service started on demand: as on a machine
        # without speech-dispatcher, wherever it is installed.
        write_bytes(os.path.join(os.environ["XDG_CONFIG_HOME"], "speech-dispatcher",
                                 "speechd.conf"), b"DisableAutoSpawn\n")
        env = quovel_environment()
        env["SPEECHD_ADDRESS"] = "unix_socket:" + os.path.join(self.work, "nobody.sock")
        self.start_keyboard(env)
        self.assertTrue(self.menu_checked("Speak Highlight"))
        box = self.wait_box("Speak Highlight", self.pid)
        text = " ".join(self.box_text(self.pid, "Speak Highlight"))
        self.assertIn("Speech is not available", text)
        self.dismiss_box(box)
        # Steps go on in silence, with no second box.
        with self.assertRaises(Timeout):
            poll("a second box", lambda: windows_named("^Speak Highlight$", pid=self.pid),
                 8 * STEP_MS / 1000)
        self.assertEqual(windows_named("^Quovel$", pid=self.pid), [self.window],
                         "the keyboard runs on")
        # The highlight still moves: its caption changes from step to step.
        self.wait_highlight_moving(2)
