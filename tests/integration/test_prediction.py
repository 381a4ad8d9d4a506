"""Word prediction on the real keyboard: the row turned on from the menu, a word typed into
an xterm by letters and finished by a suggestion, and nothing written while it learns
nothing.
"""

import os
import re
import time

from quovel_it import (BINARY, Target, activate, click, client_geometry, data_dir, move_pointer,
                       move_pointer_away, poll, quovel_environment, settings_dir,
                       settings_path, settings_text, wait_managed, window_pid, windows_named,
                       write_bytes)
from test_typing import TypingTestCase

CONF = "quovel.conf"
DWELL_MS = 600


def classic_settings(scan="0", scan_interval="0", keyboard="0", hover="0"):
    """A settings file: the keyboard near the screen's bottom, 20000 twips wide."""
    return settings_text([scan, "-1", scan_interval, "600", "9000", "1800", "20000", keyboard,
                          "0", hover, "0", "1", "0", "0", "0", "0"])


def prediction_on(learning=False):
    os.makedirs(settings_dir(), exist_ok=True)
    with open(os.path.join(settings_dir(), CONF), "w") as conf:
        conf.write("word-prediction=on\n")
        if learning:
            conf.write("learn-from-typing=on\n")


def learned_bytes():
    """Everything the learned-words database holds, its journals with it."""
    content = b""
    if os.path.isdir(data_dir()):
        for name in os.listdir(data_dir()):
            if name.startswith("learned-words.db"):
                with open(os.path.join(data_dir(), name), "rb") as f:
                    content += f.read()
    return content


class GtkEntry:
    """A GTK text entry holding a text, its caret moved into it, as a target."""

    def __init__(self, test, title, text=None, caret=None, password=False):
        self.title = title
        self.out = os.path.join(test.work, "entry.txt")
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gtk_entry.py")
        env = dict(os.environ, GTK_A11Y="atspi", NO_AT_BRIDGE="0")
        argv = ["/usr/bin/python3", script] + (["--password"] if password else [])
        argv += [title, self.out] + ([text, str(caret)] if text is not None else [])
        test.processes.start(argv, "entry", env=env)
        poll("the GTK entry", lambda: os.path.exists(self.out + ".ready"), 20)
        window = poll("the window of the entry",
                      lambda: next(iter(windows_named("^" + re.escape(title) + "$")), None), 15)
        self.window = wait_managed(window, "the window of the entry")

    def activate(self):
        activate(self.window, f"the entry {self.title!r}")

    def text(self):
        with open(self.out, encoding="utf-8") as f:
            return f.read()


class PredictionTest(TypingTestCase):
    def setUp(self):
        super().setUp()
        self.target = Target(self, "Target")

    def start_traced_keyboard(self, trace):
        """The keyboard under strace, which records every file it opens for writing."""
        argv = ["strace", "-f", "-qq", "-e", "trace=openat,creat,rename,renameat,renameat2,"
                "unlink,unlinkat,mkdir,mkdirat", "-o", trace, BINARY]
        env = dict(quovel_environment(), HOME=self.home)
        self.quovel = self.processes.start(argv, "quovel", env=env)
        window = poll("the keyboard window under strace",
                      lambda: next(iter(windows_named("^Quovel$")), None), 20)
        self.window = wait_managed(window, "the keyboard window")
        self.pid = window_pid(self.window)

    def suggestions(self):
        """The words on the suggestion row: showing push buttons whose names are words."""
        keys = self.keys(self.pid)
        return {caption: node for caption, node in keys.items()
                if len(caption) > 1 and re.fullmatch(r"[A-Za-z']+", caption)
                and caption not in ("BkSp", "Enter", "Tab", "Esc", "Del")}

    def key_below_row(self, caption):
        """The keyboard's own key of this caption, not a suggestion showing the same word:
        the lowest showing button of that name."""
        from quovel_it import into_keys, walk
        found = [n for n in walk(self.app(self.pid), descend=into_keys)
                 if n.role == "push button" and n.showing and not n.in_box and n.name == caption]
        return max(found, key=lambda n: n.centre[1])

    def wait_suggestion(self, word, timeout=10):
        return poll(f"the suggestion {word!r}", lambda: self.suggestions().get(word), timeout,
                    interval=0.1)

    def test_a_word_by_letters_and_a_suggestion_into_xterm(self):
        self.start_keyboard()
        self.connect(self.target, " ")
        self.choose(self.pid, "Options", "Word Prediction")
        poll("word-prediction=on in quovel.conf",
             lambda: "word-prediction=on" in open(os.path.join(settings_dir(), CONF)).read(),
             10, interval=0.1)
        self.type_keys(self.target, ["t"])
        suggestion = self.wait_suggestion("the")
        click(*suggestion.centre)
        move_pointer_away()
        self.target.wait_received(b" the ")
        # After the space, the next word: its letters narrow the row again.
        self.target.mark = len(self.target.received())
        self.type_keys(self.target, ["o"])
        click(*self.wait_suggestion("other").centre)
        move_pointer_away()
        self.target.wait_received(b" the other ")

    def ordered_suggestions(self):
        """The words of the row, left to right, once it shows some."""
        def shown():
            row = self.suggestions()
            return sorted(row, key=lambda word: row[word].centre[0]) if len(row) >= 2 else None
        return poll("words on the suggestion row", shown, 15, interval=0.1)

    def test_a_suggestion_by_resting_the_pointer_on_it(self):
        write_bytes(settings_path(), classic_settings(hover=str(DWELL_MS)))
        prediction_on()
        self.start_keyboard()
        self.follow(self.target)
        move_pointer(*self.wait_keys(self.pid, ["t"])["t"].centre)
        self.target.wait_received(b"t")
        move_pointer(*self.wait_suggestion("the").centre)
        self.target.wait_received(b"the ")
        # Resting on, nothing more is typed.
        time.sleep(3 * DWELL_MS / 1000)
        self.assertEqual(self.target.received(), b"the ")

    def test_a_suggestion_by_scanning_the_row_first(self):
        write_bytes(settings_path(), classic_settings(scan="-1", scan_interval="700",
                                                      keyboard="1"))
        prediction_on()
        self.start_keyboard()
        self.follow(self.target)
        words = self.ordered_suggestions()
        highlight = lambda: next((n for n in self.nodes(self.pid)
                                  if n.role == "text" and n.showing and not n.in_box), None)

        def when_highlighted(caption):
            poll(f"the highlight on {caption!r}", lambda: (lambda h: h is not None and
                 h.accessible.queryText().getText(0, -1) == caption)(highlight()), 30,
                 interval=0.02)

        def click_background():
            x, y, w, h = client_geometry(self.window)
            click(x + w - 3, y + h - 8)
            move_pointer_away()
        when_highlighted(words[0])  # the suggestion row, the first of the cycle
        click_background()
        when_highlighted(words[1])
        click_background()
        self.target.wait_received(words[1].encode() + b" ")

    def test_the_context_is_read_from_a_gtk_entry_after_its_caret_moved(self):
        try:
            import gi  # noqa: F401
        except ImportError:
            self.skipTest("python3-gi is not installed")
        prediction_on()
        entry = GtkEntry(self, "Entry", "The United States of  and its people", 21)
        self.start_keyboard()
        self.follow(entry)
        self.wait_keys(self.pid, ["A", "m"])
        for caption in ("A", "m"):
            click(*self.key_below_row(caption).centre)
            move_pointer_away()
        poll("Am typed into the entry",
             lambda: entry.text() == "The United States of Am and its people", 10, interval=0.05,
             seen=lambda: repr(entry.text()))
        # Only the field's own text before the caret makes "America" a guess for "Am".
        click(*self.wait_suggestion("America").centre)
        move_pointer_away()
        poll("the word completed in the entry",
             lambda: entry.text() == "The United States of America  and its people", 10,
             interval=0.05, seen=lambda: repr(entry.text()))

    def test_a_password_field_is_never_read_and_nothing_typed_into_it_is_learned(self):
        prediction_on(learning=True)
        entry = GtkEntry(self, "Password", password=True)
        self.start_keyboard()
        self.connect(self.target, " ")
        self.ordered_suggestions()  # in the terminal the row guesses
        self.follow(entry)
        for caption in ("k", "w", "z", ".", "Enter"):
            click(*self.key_below_row(caption).centre)
            move_pointer_away()
            # Read as a password field: the row stays empty at every key.
            poll(f"an empty suggestion row after {caption}", lambda: not self.suggestions(), 5,
                 interval=0.1,
                 seen=lambda: sorted(self.suggestions()))
        poll("kwz. typed into the password field", lambda: entry.text() == "kwz.", 10,
             interval=0.05, seen=lambda: repr(entry.text()))
        # The same letters typed into the terminal are learned: the check below can see them.
        self.connect(self.target, " ")
        self.type_keys(self.target, ["q", "w", "z", ".", "Enter"])
        poll("qwz learned from the terminal", lambda: b"qwz" in learned_bytes(), 10,
             interval=0.1)
        self.assertNotIn(b"kwz", learned_bytes(), "a word typed into a password field learned")

    def test_nothing_is_written_while_learning_is_off(self):
        prediction_on()
        trace = os.path.join(self.work, "strace.txt")
        self.home = os.path.join(self.work, "home")
        os.makedirs(self.home)
        self.start_traced_keyboard(trace)
        self.ordered_suggestions()  # the engine is open: the row holds still from here
        self.connect(self.target, " ")
        self.type_keys(self.target, ["t"])
        click(*self.wait_suggestion("the").centre)
        move_pointer_away()
        self.target.wait_received(b" the ")
        self.target.mark = len(self.target.received())
        self.type_keys(self.target, ["c", "a", "t", " "])
        time.sleep(0.5)
        written = set()
        for line in open(trace, encoding="utf-8", errors="replace"):
            if "ENOENT" in line or "= -1" in line:
                continue
            match = re.search(r'"([^"]+)"', line)
            if not match:
                continue
            path = match.group(1)
            call = line.split()[1]
            if call.startswith("mkdir"):
                continue  # the folders start-up makes, empty
            writes = re.search(r"O_WRONLY|O_RDWR|O_CREAT", line) or not call.startswith("openat")
            if writes and not path.startswith(("/dev/", "/proc/")) and path != trace:
                written.add(path)
        # The settings and the single-instance lock, nothing else.
        allowed = (os.path.join(settings_dir(), ""),
                   os.path.join(os.environ["XDG_RUNTIME_DIR"], "quovel.lock"))
        others = sorted(p for p in written if not p.startswith(allowed))
        self.assertEqual(others, [], "files written beside the settings while learning is off")
        self.assertFalse(os.path.exists(os.path.join(self.home, ".presage")))
        self.assertFalse(os.path.exists(os.path.join(data_dir(), "learned-words.db")))
