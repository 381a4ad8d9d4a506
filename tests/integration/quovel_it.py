"""Helpers for the end-to-end tests of the real keyboard.

Each test runs inside tests/support/with-xvfb.sh (a private Xvfb with openbox and private
XDG directories) and dbus-run-session (a private session bus, on which the keyboard's keys
and menu items are found through AT-SPI). Everything is observed from outside: windows with
xdotool, xwininfo and xprop, files on disk, and typed bytes in a real X client.

Every wait is a wait for something that can be seen, with a deadline, and every action is
done once: a click that is lost makes the test fail, naming what it waited for.
"""

import dataclasses
import functools
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

try:
    import pyatspi  # Debian's python3-pyatspi
except ImportError:  # pragma: no cover - reported by the tests that need it
    pyatspi = None

BINARY = os.environ.get("QUOVEL_BINARY", "")
ARTIFACTS = os.environ.get("QUOVEL_ARTIFACTS", "")
TWIPS_PER_PIXEL = 15

SETTINGS_LINES = 16


class Timeout(AssertionError):
    pass


def poll(what, condition, timeout=10.0, interval=0.03, seen=None):
    """Returns the first true value of condition(), or fails after timeout seconds.

    seen, when given, tells what was there instead; the failure then says it."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            instead = f" (instead: {seen()})" if seen else ""
            raise Timeout(f"gave up after {timeout:g} s waiting for {what}{instead}")
        time.sleep(interval)


def run(*argv, check=False, timeout=20):
    try:
        done = subprocess.run(argv, capture_output=True, text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise AssertionError(f"{' '.join(argv)} did not finish within {timeout} s") from None
    if check and done.returncode != 0:
        raise AssertionError(f"{argv[0]} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


def slug(text):
    return re.sub(r"[^a-z0-9]+", "_", text.lower()).strip("_")


# --- Cases --------------------------------------------------------------------------------


def for_each(*cases):
    """Makes the test method below one test per case, named after the case's name.

    Each case then runs alone, in its own X server, and CTest names the one that fails."""
    def mark(method):
        method.cases = cases
        return method
    return mark


def _expand_cases(cls):
    for name, method in list(vars(cls).items()):
        cases = getattr(method, "cases", None)
        if cases is None:
            continue
        delattr(cls, name)
        for case in cases:
            def test(self, method=method, case=case):
                return method(self, case)
            test.__name__ = f"{name}__{slug(case.name)}"
            test.__qualname__ = f"{cls.__qualname__}.{test.__name__}"
            test.__doc__ = f"{method.__doc__ or name.replace('_', ' ')}: {case.name}"
            if hasattr(cls, test.__name__):
                raise TypeError(f"two cases of {name} are both called {case.name!r}")
            setattr(cls, test.__name__, test)


def case(cls):
    """A case of a table: a frozen dataclass whose fields are given by name."""
    return dataclasses.dataclass(frozen=True, kw_only=True)(cls)


# --- Files ------------------------------------------------------------------------------


def settings_dir():
    return os.path.join(os.environ["XDG_CONFIG_HOME"], "quovel")


def settings_path():
    return os.path.join(settings_dir(), "QUOVEL32.INI")


def data_dir():
    return os.path.join(os.environ["XDG_DATA_HOME"], "quovel")


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def write_bytes(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def settings_lines(data):
    """The settings file's lines when it is complete (16 lines, each ended by CR LF)."""
    if data is None or not data.endswith(b"\r\n"):
        return None
    lines = data[:-2].split(b"\r\n")
    if len(lines) != SETTINGS_LINES or any(b"\r" in l or b"\n" in l for l in lines):
        return None
    try:
        return [l.decode("ascii") for l in lines]
    except UnicodeDecodeError:
        return None


def settings_values(lines):
    """The window place of a settings file as pixels: left, top, width, height."""
    left, top, height, width = (float(lines[i]) for i in (3, 4, 5, 6))
    return tuple(v / TWIPS_PER_PIXEL for v in (left, top, width, height))


def settings_text(values):
    """A settings file from 16 values, as the keyboard writes it."""
    assert len(values) == SETTINGS_LINES
    return "".join(f"{v}\r\n" for v in values).encode("ascii")


# --- Windows ----------------------------------------------------------------------------


def screen_size():
    out = run("xdpyinfo", check=True)
    m = re.search(r"dimensions:\s+(\d+)x(\d+) pixels", out)
    return int(m.group(1)), int(m.group(2))


def window_ids(text):
    return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", text)]


def windows_named(pattern, pid=None, visible=True):
    argv = ["xdotool", "search"]
    if visible:
        argv.append("--onlyvisible")
    argv += ["--name", pattern]
    found = [int(w) for w in run(*argv).split()]
    if pid is not None:
        found = [w for w in found if window_pid(w) == pid]
    return found


def windows_of(pid):
    """The mapped windows of a process."""
    return [int(w) for w in run("xdotool", "search", "--onlyvisible", "--pid", str(pid)).split()]


def window_pid(window):
    out = run("xprop", "-id", str(window), "_NET_WM_PID")
    m = re.search(r"= (\d+)", out)
    return int(m.group(1)) if m else None


def window_title(window):
    return run("xdotool", "getwindowname", str(window)).rstrip("\n")


def atoms(window, prop):
    """The atom names an atom-list property of the window holds (none when it is missing)."""
    out = run("xprop", "-id", str(window), prop)
    return set(re.findall(r"_[A-Z0-9_]+", out.partition("=")[2])) if "=" in out else set()


def client_list():
    """The windows the window manager manages, from its _NET_CLIENT_LIST."""
    out = run("xprop", "-root", "_NET_CLIENT_LIST")
    return window_ids(out.partition("#")[2]) if "#" in out else []


def viewable(window):
    return "Map State: IsViewable" in run("xwininfo", "-id", str(window))


def managed(window):
    """Mapped, listed by the window manager, framed and in the normal state."""
    if window not in client_list() or not viewable(window):
        return False
    out = run("xprop", "-id", str(window), "WM_STATE", "_NET_FRAME_EXTENTS")
    return "window state: Normal" in out and re.search(r"_NET_FRAME_EXTENTS\S* = \d", out)


def wait_managed(window, what, timeout=15):
    poll(f"{what} to be mapped and managed by the window manager", lambda: managed(window),
         timeout)
    return window


def wait_gone(window, what, timeout=10):
    poll(f"{what} to go", lambda: window not in client_list() and not viewable(window), timeout)


def active_window():
    out = run("xprop", "-root", "_NET_ACTIVE_WINDOW")
    m = re.search(r"# (0x[0-9a-fA-F]+)", out)
    return int(m.group(1), 16) if m else 0


def focused_window():
    """The top-level client that has the X input focus, 0 when none has."""
    out = run("xdotool", "getwindowfocus").strip()
    return int(out) if out.isdigit() else 0


def describe(window):
    if not window:
        return "no window"
    return f"{hex(window)} {window_title(window)!r}"


def activate(window, what, timeout=10):
    """Asks the window manager once to activate the window; waits until it has the focus."""
    run("xdotool", "windowactivate", str(window))
    poll(f"{what} to be the active window with the input focus",
         lambda: active_window() == window and focused_window() == window, timeout,
         seen=lambda: f"active {describe(active_window())}, focus {describe(focused_window())}")


def menus_open(pid):
    """The open menu popups of a process."""
    menu_types = {"_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"}
    return [w for w in windows_of(pid) if atoms(w, "_NET_WM_WINDOW_TYPE") & menu_types]


def client_geometry(window):
    """Absolute left, top, width, height of the client area, or None when gone."""
    out = run("xwininfo", "-id", str(window))
    fields = {}
    for key, name in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                      ("w", "Width"), ("h", "Height")):
        m = re.search(rf"{name}:\s+(-?\d+)", out)
        if not m:
            return None
        fields[key] = int(m.group(1))
    return fields["x"], fields["y"], fields["w"], fields["h"]


def frame_extents(window):
    out = run("xprop", "-id", str(window), "_NET_FRAME_EXTENTS")
    m = re.search(r"= (\d+), (\d+), (\d+), (\d+)", out)
    return tuple(int(v) for v in m.groups()) if m else None


def frame_geometry(window):
    """Left, top, width, height of the window with its frame, as the window manager has it."""
    client = client_geometry(window)
    extents = frame_extents(window)
    if client is None or extents is None:
        return None
    x, y, w, h = client
    left, right, top, bottom = extents
    return x - left, y - top, w + left + right, h + top + bottom


def pointer():
    m = re.match(r"x:(-?\d+) y:(-?\d+)", run("xdotool", "getmouselocation", check=True))
    return int(m.group(1)), int(m.group(2))


def move_pointer(x, y):
    """Moves the pointer and waits until it is there. (xdotool's own --sync waits for a
    movement, and so hangs for seconds when the pointer is already in place.)"""
    x, y = int(x), int(y)
    run("xdotool", "mousemove", str(x), str(y), check=True)
    poll(f"the pointer at {x}, {y}", lambda: pointer() == (x, y), 5, interval=0.01,
         seen=pointer)


def click(x, y, button=1):
    """One press and release of the button at x, y, once the pointer is there."""
    move_pointer(x, y)
    run("xdotool", "click", str(button), check=True)


def move_pointer_away():
    move_pointer(2, 2)


def caps_lock_on():
    m = re.search(r"Caps Lock:\s+(on|off)", run("xset", "q", check=True))
    return m is not None and m.group(1) == "on"


def screen_colours(x, y, width, height):
    """How many pixels of each colour (0xRRGGBB) the screen shows in the rectangle, as the X
    server has it, windows of every client included."""
    done = subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                           "-depth", "8", "rgb:-"], capture_output=True, timeout=30, check=True)
    data = done.stdout
    colours = {}
    for i in range(0, len(data) - 2, 3):
        colour = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2]
        colours[colour] = colours.get(colour, 0) + 1
    return colours


def screenshot(name):
    if not ARTIFACTS:
        return None
    os.makedirs(ARTIFACTS, exist_ok=True)
    path = os.path.join(ARTIFACTS, re.sub(r"[^A-Za-z0-9_.-]", "_", name) + ".png")
    run("import", "-window", "root", path, timeout=30)
    return path


# --- Processes --------------------------------------------------------------------------


class Processes:
    """Every process a test starts, stopped in reverse order by its id."""

    def __init__(self, log_dir):
        self.log_dir = log_dir
        self.started = []

    def start(self, argv, name, env=None, cwd=None):
        log = open(os.path.join(self.log_dir, name + ".log"), "wb")
        process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=log,
                                   stderr=subprocess.STDOUT, env=env, cwd=cwd,
                                   start_new_session=True)
        log.close()
        self.started.append(process)
        return process

    def stop(self, process):
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait(timeout=5)

    def stop_all(self):
        for process in reversed(self.started):
            self.stop(process)
        self.started.clear()


def quovel_environment():
    env = dict(os.environ)
    env["QT_QPA_PLATFORM"] = "xcb"
    env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    env.pop("QT_SCALE_FACTOR", None)
    return env


# --- Accessibility ----------------------------------------------------------------------


# What a screen reader hears for a key whose caption is a short form or reads as nothing.
KEY_WORDS = {" ": "Space", "BkSp": "Backspace", "Del": "Delete", "Esc": "Escape", "Ins": "Insert",
             "PgUp": "Page Up", "PgDn": "Page Down", "Up": "Up Arrow", "Down": "Down Arrow",
             "Left": "Left Arrow", "Right": "Right Arrow"}
CAPTION_OF_WORDS = {words: caption for caption, words in KEY_WORDS.items()}
# Menu items that stand for a state the user switches: the caption marks the state with a
# star, the accessible name stays and the state reads as checked.
SWITCHED = {"Shift*": "Shift", "Ctrl*": "Ctrl", "Alt*": "Alt", "*Resend": "Resend"}


def caption_of_key(name):
    """The caption a key shows, from the name a screen reader hears."""
    return CAPTION_OF_WORDS.get(name, name)


def reading_of_menu_caption(caption):
    """The accessible name of a menu item showing this caption, and whether it reads as
    switched on (None for items that switch nothing)."""
    if caption in SWITCHED:
        return SWITCHED[caption], True
    name = caption.strip()
    if name in SWITCHED.values():
        return name, False
    return name, None


class Node:
    """One accessible object: its role, read at once; name, states and screen extents, read
    when first asked for (each is a round trip to the keyboard)."""

    def __init__(self, accessible, depth, in_box=False):
        self.accessible = accessible
        self.depth = depth
        self.role = accessible.getRoleName()
        # Inside a message box or dialog rather than the keyboard window itself.
        self.in_box = in_box or self.role in ("alert", "dialog")

    @functools.cached_property
    def name(self):
        try:
            return self.accessible.name or ""
        except Exception:  # gone since it was found
            return ""

    @functools.cached_property
    def states(self):
        try:
            return {pyatspi.stateToString(s) for s in self.accessible.getState().getStates()}
        except Exception:
            return set()

    @functools.cached_property
    def extents(self):
        try:
            e = self.accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return e.x, e.y, e.width, e.height
        except Exception:
            return None

    @property
    def showing(self):
        return "showing" in self.states and self.extents is not None and self.extents[2] > 0

    @property
    def centre(self):
        x, y, w, h = self.extents
        return x + w // 2, y + h // 2

    def __repr__(self):
        return f"<{self.role} {self.name!r} {sorted(self.states)} {self.extents}>"


# Roles that have no children worth asking for.
LEAF_ROLES = {"push button", "separator", "text", "label"}


def application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def walk(accessible, depth=0, into_hidden_menus=True, descend=None):
    """Every object under accessible, or under the objects descend(node) admits.

    The popups of closed menus are skipped unless asked for."""
    nodes = []
    stack = [(accessible, depth, False)]
    while stack:
        current, level, in_box = stack.pop()
        try:
            node = Node(current, level, in_box)
        except Exception:
            continue
        nodes.append(node)
        if node.role in LEAF_ROLES or (descend is not None and not descend(node)):
            continue
        if not into_hidden_menus and node.role == "popup menu" and "showing" not in node.states:
            continue
        try:
            count = current.childCount
        except Exception:
            continue
        children = []
        for i in range(count):
            try:
                child = current.getChildAtIndex(i)
            except Exception:
                child = None
            if child is not None:
                children.append((child, level + 1, node.in_box))
        stack.extend(reversed(children))
    return nodes


def into_keys(node):
    """Leads a walk to the key buttons of the keyboard window: past its menus and boxes."""
    return node.role not in ("menu bar", "alert", "dialog")


def into_menus(node):
    """Leads a walk to the menus of the keyboard window: past its keys and boxes."""
    return (node.depth == 0 or (node.depth == 1 and not node.in_box)
            or node.role in ("menu bar", "menu", "menu item", "popup menu"))


class KeyboardTestCase(unittest.TestCase):
    """Starts and stops the processes of one test; screenshots the screen when it fails."""

    needs_accessibility = False

    def __init_subclass__(cls, **kwargs):
        super().__init_subclass__(**kwargs)
        _expand_cases(cls)

    def setUp(self):
        if not BINARY or not os.path.exists(BINARY):
            self.fail("QUOVEL_BINARY does not name the built keyboard")
        if "DISPLAY" not in os.environ or "XDG_CONFIG_HOME" not in os.environ:
            self.fail("run under tests/support/with-xvfb.sh")
        if self.needs_accessibility and pyatspi is None:
            self.skipTest("python3-pyatspi is not installed")
        if self.needs_accessibility and "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
            self.skipTest("no session bus (run under dbus-run-session)")
        self.work = tempfile.mkdtemp(prefix="quovel-it-")
        self.processes = Processes(self.work)
        self.addCleanup(shutil.rmtree, self.work, True)
        self.addCleanup(self.processes.stop_all)
        self._failures_before = self._failure_count()
        shutil.rmtree(settings_dir(), ignore_errors=True)
        shutil.rmtree(data_dir(), ignore_errors=True)

    def tearDown(self):
        if self._failure_count() > self._failures_before:
            shot = screenshot(self.id())
            if shot:
                print(f"\nscreenshot: {shot}")
            for name in sorted(os.listdir(self.work)):
                if name.endswith(".log"):
                    with open(os.path.join(self.work, name), "rb") as f:
                        text = f.read()[-4000:].decode("utf-8", "replace")
                    print(f"--- {name} ---\n{text}")

    def _failure_count(self):
        result = getattr(getattr(self, "_outcome", None), "result", None)
        if result is None:
            return 0
        return len(result.failures) + len(result.errors)

    # The keyboard.

    def start_quovel(self, name="quovel", env=None, cwd=None):
        return self.processes.start([BINARY], name, env=env or quovel_environment(), cwd=cwd)

    def wait_main_window(self, process, timeout=15):
        def shown():
            self.assertIsNone(process.poll(), "the keyboard ended while starting")
            found = windows_named("^Quovel$", pid=process.pid)
            return found[0] if found else None
        window = poll("the keyboard window", shown, timeout)
        return wait_managed(window, "the keyboard window", timeout)

    def wait_settings_file(self, timeout=10):
        return poll("a complete settings file", lambda: settings_lines(read_bytes(settings_path())),
                    timeout)

    def wait_ended(self, process, timeout=10):
        poll("the process to end", lambda: process.poll() is not None, timeout)
        return process.returncode

    def wait_box(self, title, pid, timeout=10):
        """The message box with this title of the process, once it is managed."""
        found = poll(f'the "{title}" box', lambda: windows_named("^" + re.escape(title) + "$",
                                                                  pid=pid), timeout)
        return wait_managed(found[0], f'the "{title}" box', timeout)

    def boxes(self, pid, main_window):
        """The titles of the windows the process shows besides its keyboard window."""
        return [window_title(w) for w in windows_of(pid) if w != main_window]

    def dismiss_box(self, window):
        """Gives the box the focus and presses Return once; the box must close.

        The key goes by the focus, not by place: the box of a second copy can open under
        the first copy's topmost keyboard, which then covers its OK button."""
        title = window_title(window)
        activate(window, f'the "{title}" box')
        run("xdotool", "key", "--clearmodifiers", "Return", check=True)
        wait_gone(window, f'the "{title}" box, after Return,')

    # The tracking tick: the keyboard follows the window in front on a timer, and the same
    # tick puts it back in the stacking band its Pop Up option asks for. Flipping the band
    # behind the keyboard's back and seeing it put back is the tick made visible.

    def wait_tracking_tick(self, window, timeout=10):
        above = "_NET_WM_STATE_ABOVE" in atoms(window, "_NET_WM_STATE")
        if above:
            run("xprop", "-id", str(window), "-remove", "_NET_WM_STATE", check=True)
        else:
            run("xprop", "-id", str(window), "-f", "_NET_WM_STATE", "32a", "-set",
                "_NET_WM_STATE", "_NET_WM_STATE_ABOVE", check=True)
        band = "above other windows" if above else "among other windows"
        poll(f"the keyboard's tracking tick to put it back {band}",
             lambda: ("_NET_WM_STATE_ABOVE" in atoms(window, "_NET_WM_STATE")) == above,
             timeout, interval=0.01)

    # The accessibility tree of a process.

    def app(self, pid, timeout=15):
        return poll("the keyboard on the accessibility bus", lambda: application(pid), timeout)

    def nodes(self, pid, into_hidden_menus=False):
        return walk(self.app(pid), into_hidden_menus=into_hidden_menus)

    def keys(self, pid):
        """The showing key buttons of the keyboard window, by caption."""
        keys = {}
        for node in walk(self.app(pid), descend=into_keys):
            if node.role == "push button" and not node.in_box and node.showing:
                keys[caption_of_key(node.name)] = node
        return keys

    def settled_keys(self, pid, what, ready, timeout=10):
        """The showing keys, once ready(keys) holds and two readings in a row agree.

        A keyboard whose height changes is arranged more than once; a key clicked at a
        place it has just left would be a lost click."""
        last = {"place": None, "keys": None}

        def settled():
            keys = self.keys(pid)
            place = {c: k.centre for c, k in keys.items()}
            same, last["place"], last["keys"] = place == last["place"], place, keys
            return keys if same and ready(keys) else None
        return poll(what, settled, timeout, interval=0.1,
                    seen=lambda: f"keys {sorted(last['keys'] or [])!r}")

    def wait_keys(self, pid, captions, timeout=10):
        """Waits until every caption is a showing key in its place; returns all showing keys."""
        return self.settled_keys(pid, f"keys {captions!r} in their places",
                                 lambda keys: all(c in keys for c in captions), timeout)

    def find_menu_item(self, pid, caption, showing=True):
        name, pressed = reading_of_menu_caption(caption)
        for node in walk(self.app(pid), into_hidden_menus=not showing, descend=into_menus):
            if node.role in ("menu item", "check menu item", "menu") and node.name == name:
                if pressed is not None and ("checked" in node.states) != pressed:
                    continue
                if not showing or node.showing:
                    return node
        return None

    def menu_item(self, pid, name, timeout=10, showing=True):
        return poll(f"menu item {name!r}", lambda: self.find_menu_item(pid, name, showing),
                    timeout, interval=0.1)

    def choose(self, pid, *path):
        """Clicks through the menus, e.g. choose(pid, "Options", "Keyboard ", "QWERTY Keyboard").

        Returns once the menus have closed, so that the next click reaches the keyboard."""
        for name in path:
            item = self.menu_item(pid, name)
            click(*item.centre)
        move_pointer_away()
        poll(f"the menus to close after {' > '.join(path)}", lambda: not menus_open(pid), 10)

    def dialog(self, pid, title, timeout=10):
        """The nodes of the program's dialog window with this caption, once it shows."""
        def find():
            for node in self.nodes(pid):
                if node.role == "dialog" and node.name == title and node.showing:
                    return walk(node.accessible)
            return None
        return poll(f'the "{title}" window', find, timeout, interval=0.1)

    def dialog_node(self, pid, title, role, name=None, timeout=10):
        """A showing node of the dialog by role (and name, blanks around it ignored)."""
        def find():
            for node in self.dialog(pid, title, timeout):
                if node.role == role and node.showing and (
                        name is None or node.name.strip() == name):
                    return node
            return None
        return poll(f"{role} {name!r} in {title!r}", find, timeout, interval=0.1)

    def box_text(self, pid, title):
        """The label texts of the box with this title, read from the accessibility bus."""
        def find():
            for node in self.nodes(pid):
                if node.role in ("alert", "dialog") and node.name == title:
                    labels = [n.name for n in walk(node.accessible) if n.role == "label" and n.name]
                    return labels or None
            return None
        return poll(f'the text of the "{title}" box', find, 10, interval=0.1)


class Target:
    """A real X client to type into: an xterm whose tty hands every byte to a file."""

    def __init__(self, test, title, name="target", geometry="60x10+40+40"):
        self.test = test
        self.title = title
        self.mark = 0
        self.sink = os.path.join(test.work, name + ".out")
        open(self.sink, "wb").close()
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        argv = ["xterm", "-T", title, "-geometry", geometry,
                "-xrm", "XTerm*metaSendsEscape: true",
                "-xrm", "XTerm*allowTitleOps: false",
                "-e", "sh", "-c", 'stty raw -echo; printf ready > "$0.ready"; exec cat > "$0"',
                self.sink]
        self.process = test.processes.start(argv, name, env=env)
        poll(f"the terminal of {title!r}", lambda: os.path.exists(self.sink + ".ready"), 15)
        window = poll(f"the window of {title!r}",
                      lambda: next(iter(windows_named("^" + re.escape(title) + "$")), None), 15)
        self.window = wait_managed(window, f"the window of {title!r}")

    def activate(self):
        activate(self.window, f"the target {self.title!r}")

    def received(self):
        return read_bytes(self.sink) or b""

    def wait_received(self, expected, timeout=5):
        try:
            return poll(f"{expected!r} in the target", lambda: self.received() == expected,
                        timeout, interval=0.02)
        except Timeout:
            raise AssertionError(f"the target received {self.received()!r}, "
                                 f"expected {expected!r}") from None

    def close(self):
        self.test.processes.stop(self.process)
        wait_gone(self.window, f"the window of {self.title!r}")


class GtkTarget(Target):
    """A GTK text entry to type into; received() is its whole text, as UTF-8.

    GTK reads the keyboard map its own way (XKB events, not the core MappingNotify), so a
    borrowed keycode that reaches an xterm may still be lost here."""

    def __init__(self, test, title, name="gtk"):
        self.test = test
        self.title = title
        self.mark = 0
        self.sink = os.path.join(test.work, name + ".out")
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "gtk_entry.py")
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8", GTK_IM_MODULE="gtk-im-context-simple",
                   NO_AT_BRIDGE="1")
        self.process = test.processes.start(["/usr/bin/python3", script, title, self.sink], name,
                                            env=env)
        poll(f"the entry of {title!r}", lambda: os.path.exists(self.sink + ".ready"), 15)
        window = poll(f"the window of {title!r}",
                      lambda: next(iter(windows_named("^" + re.escape(title) + "$")), None), 15)
        self.window = wait_managed(window, f"the window of {title!r}")
