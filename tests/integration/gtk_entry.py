"""A GTK target for the end-to-end tests: one window with one text entry, whose whole text
is written to a file (replaced atomically) at every change.

    gtk_entry.py TITLE OUTPUT
"""

import os
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402


def main():
    title, output = sys.argv[1], sys.argv[2]

    def write(text):
        temporary = output + ".tmp"
        with open(temporary, "wb") as f:
            f.write(text.encode("utf-8"))
        os.replace(temporary, output)

    window = Gtk.Window(title=title)
    window.set_default_size(500, 80)
    window.move(40, 40)
    entry = Gtk.Entry()
    entry.connect("changed", lambda e: write(e.get_text()))
    window.add(entry)
    window.connect("destroy", Gtk.main_quit)
    write("")
    window.show_all()
    entry.grab_focus()
    with open(output + ".ready", "w") as f:
        f.write("ready")
    Gtk.main()


if __name__ == "__main__":
    main()
