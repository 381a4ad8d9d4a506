"""Speak Highlight on a machine without speech-dispatcher: the keyboard scans on and says
once that there is no speech."""

import os
import shutil
import unittest

from quovel_it import Timeout, poll, settings_dir, settings_path, windows_named, write_bytes
from test_access import AccessTestCase, settings

STEP_MS = 300


@unittest.skipIf(shutil.which("speech-dispatcher"), "speech-dispatcher is installed here")
class SpeakHighlightWithoutSpeechTest(AccessTestCase):
    def setUp(self):
        super().setUp()
        write_bytes(settings_path(), settings(scan="-1", scan_interval=str(STEP_MS)))
        write_bytes(os.path.join(settings_dir(), "quovel.conf"), b"speak-highlight=on\n")

    def test_missing_speech_is_said_once_and_scanning_goes_on(self):
        self.start_keyboard()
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
        seen = set()
        poll("the highlight to move on", lambda: (seen.add(self.highlight_caption()),
                                                  len(seen - {None}) > 1)[1], 10)

    def highlight_caption(self):
        for node in self.nodes(self.pid):
            if node.role == "text" and node.showing and not node.in_box:
                return node.accessible.queryText().getText(0, -1)
        return None
