"""Helpers for the end-to-end tests of the real keyboard.

Each test runs inside tests/support/with-xvfb.sh (a private Xvfb with openbox and private
XDG directories) and dbus-run-session (a private session bus, on which the keyboard's keys
and menu items are found through AT-SPI). Everything is observed from outside: windows with
xdotool, xwininfo and xprop, files on disk, and typed bytes in a real X client.
"""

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


def poll(what, condition, timeout=10.0, interval=0.03):
    """Returns the first true value of condition(), or fails after timeout seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise Timeout(f"gave up after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def run(*argv, check=False, timeout=20):
    done = subprocess.run(argv, capture_output=True, text=True, timeout=timeout)
    if check and done.returncode != 0:
        raise AssertionError(f"{argv[0]} failed ({done.returncode}): {done.stderr.strip()}")
    return done.stdout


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
    return [l.decode("ascii") for l in lines]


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


def windows_named(pattern, pid=None, visible=True):
    argv = ["xdotool", "search"]
    if visible:
        argv.append("--onlyvisible")
    argv += ["--name", pattern]
    found = [int(w) for w in run(*argv).split()]
    if pid is not None:
        found = [w for w in found if window_pid(w) == pid]
    return found


def window_pid(window):
    out = run("xprop", "-id", str(window), "_NET_WM_PID")
    m = re.search(r"= (\d+)", out)
    return int(m.group(1)) if m else None


def window_title(window):
    return run("xdotool", "getwindowname", str(window)).rstrip("\n")


def active_window():
    out = run("xprop", "-root", "_NET_ACTIVE_WINDOW")
    m = re.search(r"# (0x[0-9a-fA-F]+)", out)
    return int(m.group(1), 16) if m else 0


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


def click(x, y, button=1):
    run("xdotool", "mousemove", "--sync", str(int(x)), str(int(y)), check=True)
    run("xdotool", "click", str(button), check=True)


def move_pointer_away():
    run("xdotool", "mousemove", "--sync", "2", "2")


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


class Node:
    """One accessible object as it was read: role, name, states and screen extents."""

    def __init__(self, accessible, depth, in_box=False):
        self.accessible = accessible
        self.depth = depth
        self.role = accessible.getRoleName()
        # Inside a message box or dialog rather than the keyboard window itself.
        self.in_box = in_box or self.role in ("alert", "dialog")
        self.name = accessible.name or ""
        self.states = {pyatspi.stateToString(s) for s in accessible.getState().getStates()}
        try:
            e = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            self.extents = (e.x, e.y, e.width, e.height)
        except Exception:
            self.extents = None

    @property
    def showing(self):
        return "showing" in self.states and self.extents is not None and self.extents[2] > 0

    @property
    def centre(self):
        x, y, w, h = self.extents
        return x + w // 2, y + h // 2

    def __repr__(self):
        return f"<{self.role} {self.name!r} {sorted(self.states)} {self.extents}>"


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


def walk(accessible, depth=0, into_hidden_menus=True):
    """Every object under accessible. The popups of closed menus are skipped unless asked."""
    nodes = []
    stack = [(accessible, depth, False)]
    while stack:
        current, level, in_box = stack.pop()
        try:
            node = Node(current, level, in_box)
        except Exception:
            continue
        nodes.append(node)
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


class KeyboardTestCase(unittest.TestCase):
    """Starts and stops the processes of one test; screenshots the screen when it fails."""

    needs_accessibility = False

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
        poll("the keyboard window's frame", lambda: frame_extents(window), timeout)
        return window

    def wait_settings_file(self, timeout=10):
        return poll("a complete settings file", lambda: settings_lines(read_bytes(settings_path())),
                    timeout)

    def wait_ended(self, process, timeout=10):
        poll("the process to end", lambda: process.poll() is not None, timeout)
        return process.returncode

    def wait_box(self, title, pid, timeout=10):
        found = poll(f'the "{title}" box', lambda: windows_named("^" + re.escape(title) + "$",
                                                                  pid=pid), timeout)
        return found[0]

    # The accessibility tree of a process.

    def app(self, pid, timeout=15):
        return poll("the keyboard on the accessibility bus", lambda: application(pid), timeout)

    def nodes(self, pid, into_hidden_menus=False):
        return walk(self.app(pid), into_hidden_menus=into_hidden_menus)

    def keys(self, pid):
        """The showing key buttons of the keyboard window, by caption."""
        keys = {}
        for node in self.nodes(pid):
            if node.role == "push button" and node.showing and not node.in_box:
                keys[node.name] = node
        return keys

    def wait_keys(self, pid, captions, timeout=10):
        """Waits until every caption is a showing key; returns all showing keys."""
        def ready():
            keys = self.keys(pid)
            return keys if all(c in keys for c in captions) else None
        return poll(f"keys {captions!r}", ready, timeout, interval=0.1)

    def menu_item(self, pid, name, timeout=10, showing=True):
        def find():
            for node in self.nodes(pid, into_hidden_menus=not showing):
                if node.role in ("menu item", "check menu item", "menu") and node.name == name:
                    if not showing or node.showing:
                        return node
            return None
        return poll(f"menu item {name!r}", find, timeout, interval=0.1)

    def choose(self, pid, *path):
        """Clicks through the menus, e.g. choose(pid, "Options", "Keyboard ", "QWERTY Keyboard")."""
        for name in path:
            item = self.menu_item(pid, name)
            click(*item.centre)
        move_pointer_away()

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

    def dismiss_box(self, window, pid=None):
        """Presses Return in the box; clicks its OK button when that did not close it.

        Return comes first because the box of a second copy can open under the first
        copy's topmost keyboard, which then covers its OK button."""
        def closed():
            return window not in windows_named(".*")
        run("xdotool", "windowactivate", "--sync", str(window))
        run("xdotool", "key", "--clearmodifiers", "Return")
        try:
            poll("the box to close", closed, 3)
            return
        except Timeout:
            if pid is None or pyatspi is None or "DBUS_SESSION_BUS_ADDRESS" not in os.environ:
                raise
        for node in self.nodes(pid):
            if node.role == "push button" and node.name == "OK" and node.showing:
                click(*node.centre)
                move_pointer_away()
                break
        poll("the box to close", closed, 5)


class Target:
    """A real X client to type into: an xterm whose tty hands every byte to a file."""

    def __init__(self, test, title, name="target", geometry="60x10+40+40"):
        self.test = test
        self.title = title
        self.sink = os.path.join(test.work, name + ".out")
        open(self.sink, "wb").close()
        env = dict(os.environ, LANG="C.UTF-8", LC_ALL="C.UTF-8")
        argv = ["xterm", "-T", title, "-geometry", geometry,
                "-xrm", "XTerm*metaSendsEscape: true",
                "-xrm", "XTerm*allowTitleOps: false",
                "-e", "sh", "-c", 'stty raw -echo; printf ready > "$0.ready"; exec cat > "$0"',
                self.sink]
        self.process = test.processes.start(argv, name, env=env)
        poll("the target terminal", lambda: os.path.exists(self.sink + ".ready"), 15)
        self.window = poll("the target window",
                           lambda: next(iter(windows_named("^" + re.escape(title) + "$",
                                                           pid=None)), None), 15)

    def activate(self):
        run("xdotool", "windowactivate", "--sync", str(self.window))
        poll("the target to be the active window", lambda: active_window() == self.window, 5)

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
        poll("the target window to go", lambda: self.window not in windows_named(".*"), 10)
