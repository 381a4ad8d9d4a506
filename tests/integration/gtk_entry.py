"""A GTK window with one text entry, for the tests that read a field over AT-SPI.

gtk_entry.py TITLE TEXT CARET OUT: shows TEXT with the caret at CARET and writes the
entry's whole text to OUT at every change; writes OUT.ready once shown.
"""

import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

title, text, caret, out = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
window = Gtk.Window(title=title)
window.set_default_size(500, 80)
window.move(40, 40)
entry = Gtk.Entry()
entry.set_text(text)
window.add(entry)


def save(*_):
    with open(out, "w", encoding="utf-8") as f:
        f.write(entry.get_text())


def place_caret():
    entry.grab_focus()
    entry.set_position(caret)
    save()
    open(out + ".ready", "w").close()
    return False


entry.connect("changed", save)
window.connect("destroy", Gtk.main_quit)
window.show_all()
GLib.timeout_add(300, place_caret)
Gtk.main()
