"""A GTK target for the end-to-end tests: one window with one text entry, whose whole text
is written to a file (replaced atomically) at every change; OUTPUT.ready is written once the
entry is shown and focused.

    gtk_entry.py TITLE OUTPUT [TEXT CARET]

With TEXT the entry starts holding it, and its caret is moved to CARET once the window is
up, so that a reader over AT-SPI sees the caret move into an existing text.
"""

import os
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402


def main():
    title, output = sys.argv[1], sys.argv[2]
    text = sys.argv[3] if len(sys.argv) > 3 else None
    caret = int(sys.argv[4]) if len(sys.argv) > 4 else -1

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
