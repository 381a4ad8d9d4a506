"""A GTK target for the end-to-end tests: one window with one text entry, whose whole text
is written to a file (replaced atomically) at every change; OUTPUT.ready is written once the
entry is shown and focused.

    gtk_entry.py [--password] TITLE OUTPUT [TEXT CARET]

With TEXT the entry starts holding it, and its caret is moved to CARET once the window is
up, so that a reader over AT-SPI sees the caret move into an existing text. With
--password the entry hides what it holds, as a password field does, and assistive tools
see its role as password text.
"""

import os
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402


def main():
    arguments = sys.argv[1:]
    password = arguments[:1] == ["--password"]
    if password:
        arguments = arguments[1:]
    title, output = arguments[0], arguments[1]
    text = arguments[2] if len(arguments) > 2 else None
    caret = int(arguments[3]) if len(arguments) > 3 else -1

    def write(content):
        temporary = output + ".tmp"
        with open(temporary, "wb") as f:
            f.write(content.encode("utf-8"))
        os.replace(temporary, output)

    def ready():
        with open(output + ".ready", "w") as f:
            f.write("ready")

    window = Gtk.Window(title=title)
    window.set_default_size(500, 80)
    window.move(40, 40)
    entry = Gtk.Entry()
    entry.set_visibility(not password)
    if text is not None:
        entry.set_text(text)
    entry.connect("changed", lambda e: write(e.get_text()))
    window.add(entry)
    window.connect("destroy", Gtk.main_quit)
    write(entry.get_text())
    window.show_all()

    if text is None:
        entry.grab_focus()
        ready()
    else:
        # The caret moves only once the window is mapped, so its move is announced.
        def place_caret():
            entry.grab_focus()
            entry.set_position(caret)
            write(entry.get_text())
            ready()
            return False

        GLib.timeout_add(300, place_caret)
    Gtk.main()


if __name__ == "__main__":
    main()
