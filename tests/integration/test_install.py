"""The installed program and its Debian package, as a user gets them.

Installs the build tree into a temporary prefix (and through DESTDIR), runs the installed
binary from another directory, checks the installed files with the desktop and AppStream
validators, and builds the Debian package to read its contents.
"""

import fcntl
import glob
import gzip
import os
import re
import shutil
import subprocess
import tempfile
import unittest

from quovel_it import (BINARY, KeyboardTestCase, quovel_environment, read_bytes, run,
                       settings_dir, settings_path)

APP_ID = "io.github.quovel.Quovel"
VERSION = "6.0"
SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(SOURCE, "data")

# What an install puts below the prefix, besides the data files.
INSTALLED = {
    "bin/quovel",
    f"share/applications/{APP_ID}.desktop",
    f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
    f"share/metainfo/{APP_ID}.metainfo.xml",
    "share/man/man1/quovel.1.gz",
    "share/doc/quovel/copyright",
    "share/doc/quovel/changelog.gz",
}
# What only the Debian package holds besides.
PACKAGED_ONLY = {"share/lintian/overrides/quovel"}
# Files of data/ that are the sources of the files above rather than data files.
NOT_DATA = {f"{APP_ID}.desktop", f"{APP_ID}.svg", "quovel.1.in", "copyright.in",
            "changelog.in", "quovel.lintian-overrides", f"{APP_ID}.metainfo.xml.in"}
# The package as the README builds it: for /usr, without the source tree's data lookup.
PACKAGE_OPTIONS = ["-DCMAKE_BUILD_TYPE=Release", "-DCMAKE_INSTALL_PREFIX=/usr",
                   "-DQUOVEL_SOURCE_DATA=OFF", "-DQUOVEL_TESTS=OFF", "-DQUOVEL_BENCHMARKS=OFF"]


def build_dir():
    """The build tree of the binary under test: the keyboard is built at its top."""
    directory = os.path.dirname(os.path.abspath(BINARY))
    if not os.path.exists(os.path.join(directory, "CMakeCache.txt")):
        raise AssertionError(f"{BINARY} is not at the top of a build tree")
    return directory


def data_files():
    """The files the program reads at run time: everything else in data/."""
    return {name for name in os.listdir(DATA) if name not in NOT_DATA}


def files_below(root):
    found = set()
    for directory, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(directory, name), root))
    return found


def execute(argv, env=None, cwd=None, timeout=120):
    return subprocess.run(argv, capture_output=True, text=True, env=env, cwd=cwd,
                          timeout=timeout)


def build_package(tree, out):
    """Configures and builds the package tree `tree` (again only what changed) and writes
    its package into `out`; the path of the package."""
    jobs = os.environ.get("JOBS", "4")
    os.makedirs(os.path.dirname(tree), exist_ok=True)
    # Test cases run at once share a tree one after the other.
    with open(tree + ".lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        return _build_package(tree, out, jobs)


def _build_package(tree, out, jobs):
    steps = [["cmake", "-S", SOURCE, "-B", tree] + PACKAGE_OPTIONS,
             ["cmake", "--build", tree, "-j", jobs, "--target", "quovel"],
             ["cpack", "-G", "DEB", "-B", out, "--config", os.path.join(tree, "CPackConfig.cmake")]]
    for argv in steps:
        done = execute(argv, cwd=tree if os.path.isdir(tree) else None, timeout=400)
        if done.returncode != 0:
            raise AssertionError(f"{' '.join(argv)}: {done.returncode}\n{done.stdout}{done.stderr}")
    packages = glob.glob(os.path.join(out, "quovel_*.deb"))
    if len(packages) != 1:
        raise AssertionError(f"one package expected in {out}: {os.listdir(out)}")
    return packages[0]


def read_man_page(path):
    with gzip.open(path, "rt", encoding="utf-8") as f:
        return f.read()


def render_man_page(path):
    """The page as man shows it at 80 columns, with groff's warnings."""
    env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
    return execute(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", path], env=env)


def section(page, name):
    """The lines of one section of a rendered man page, up to the next heading."""
    lines, inside = [], False
    # Bold and underlined letters come overstruck, a letter, a backspace and the letter.
    page = re.sub(".\b", "", page)
    for line in page.splitlines():
        if line and not line[0].isspace():
            inside = line.strip() == name
        elif inside and line.strip():
            lines.append(line)
    return lines


def desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                entry[key] = value
    return entry


class InstallTest(KeyboardTestCase):
    def setUp(self):
        super().setUp()
        self.tree = tempfile.mkdtemp(prefix="quovel-install-")
        self.addCleanup(shutil.rmtree, self.tree, True)

    def install(self, prefix, destdir=None):
        env = dict(os.environ)
        env.pop("DESTDIR", None)
        if destdir:
            env["DESTDIR"] = destdir
        done = execute(["cmake", "--install", build_dir(), "--prefix", prefix], env=env)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)

    def test_every_file_goes_below_the_prefix_given_or_below_destdir(self):
        expected = INSTALLED | {f"share/quovel/{name}" for name in data_files()}
        cases = [
            {"name": "prefix", "prefix": os.path.join(self.tree, "prefix"), "destdir": None,
             "root": os.path.join(self.tree, "prefix"), "data": os.path.join(self.tree, "prefix")},
            {"name": "DESTDIR", "prefix": "/usr", "destdir": os.path.join(self.tree, "stage"),
             "root": os.path.join(self.tree, "stage", "usr"), "data": "/usr"},
        ]
        for case in cases:
            with self.subTest(case["name"]):
                self.install(case["prefix"], case["destdir"])
                self.assertEqual(files_below(case["root"]), expected)
                self.assertTrue(os.access(os.path.join(case["root"], "bin/quovel"), os.X_OK))
                # The man page names the data directory of the prefix it went to.
                page = read_man_page(os.path.join(case["root"], "share/man/man1/quovel.1.gz"))
                self.assertIn(f"\n.I {case['data']}/share/quovel\n", page)
                self.assertNotRegex(page, r"@[A-Z_]+@", "a placeholder was left")

    def test_the_installed_program_runs_from_any_directory(self):
        prefix = os.path.join(self.tree, "prefix")
        self.install(prefix)
        elsewhere = tempfile.mkdtemp(prefix="quovel-elsewhere-")
        self.addCleanup(shutil.rmtree, elsewhere, True)
        installed = os.path.join(prefix, "bin", "quovel")
        quovel = self.processes.start(
            ["/bin/sh", "-c", 'cd "$1" && exec "$2"', "sh", elsewhere, installed], "installed",
            env=quovel_environment())
        window = self.wait_main_window(quovel)
        self.wait_settings_file()
        self.assertEqual(os.path.realpath(f"/proc/{quovel.pid}/exe"), os.path.realpath(installed))
        # Docks and task bars match the window to its menu entry by its class.
        entry = desktop_entry(os.path.join(prefix, "share/applications", f"{APP_ID}.desktop"))
        classes = re.findall(r'"([^"]*)"', run("xprop", "-id", str(window), "WM_CLASS"))
        self.assertIn(entry["StartupWMClass"], classes)
        self.assertEqual(os.listdir(elsewhere), [], "nothing is written where it was started")

    def test_help_and_version_answer_without_a_display_and_leave_the_settings_alone(self):
        prefix = os.path.join(self.tree, "prefix")
        self.install(prefix)
        installed = os.path.join(prefix, "bin", "quovel")
        env = quovel_environment()
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        cases = [
            {"args": ["--version"], "status": 0, "out": rf"^Quovel {re.escape(VERSION)}\n$",
             "err": r"^$"},
            {"args": ["-v"], "status": 0, "out": rf"^Quovel {re.escape(VERSION)}\n$",
             "err": r"^$"},
            {"args": ["--help"], "status": 0, "out": r"(?s)^Usage: .*quovel.*--help.*--version",
             "err": r"^$"},
            {"args": ["-h"], "status": 0, "out": r"(?s)^Usage: .*--version", "err": r"^$"},
            {"args": ["--bogus"], "status": 2, "out": r"^$",
             "err": r"^quovel: Unknown option 'bogus'\.\nTry 'quovel --help'[^\n]*\n$"},
            {"args": ["-platform", "xcb"], "status": 2, "out": r"^$",
             "err": r"Unknown option 'platform'.*\n.*--help"},
            {"args": ["stray"], "status": 2, "out": r"^$",
             "err": r"^quovel: Unexpected argument 'stray'\.\nTry 'quovel --help'"},
        ]
        for case in cases:
            with self.subTest(case["args"]):
                done = execute([installed] + case["args"], env=env, timeout=20)
                self.assertEqual(done.returncode, case["status"], done.stderr)
                self.assertRegex(done.stdout, case["out"])
                self.assertRegex(done.stderr, case["err"])
        self.assertFalse(os.path.exists(settings_dir()), "no settings directory is made")
        self.assertIsNone(read_bytes(settings_path()))
        self.assertFalse(os.path.exists(os.path.join(os.environ["XDG_RUNTIME_DIR"], "quovel.lock")),
                         "no lock is taken")
        # With a display there the answer is the same: no window, no settings.
        done = execute([installed, "--version"], env=quovel_environment(), timeout=20)
        self.assertEqual((done.returncode, done.stdout), (0, f"Quovel {VERSION}\n"))
        self.assertFalse(os.path.exists(settings_dir()))

    def test_the_installed_files_pass_the_desktop_and_appstream_validators(self):
        prefix = os.path.join(self.tree, "prefix")
        self.install(prefix)
        desktop = os.path.join(prefix, "share/applications", f"{APP_ID}.desktop")
        entry = desktop_entry(desktop)
        self.assertEqual(entry["Exec"], "quovel")
        self.assertEqual(entry["Icon"], APP_ID)
        self.assertIn("Accessibility", entry["Categories"].split(";"))
        self.assertEqual(entry["StartupNotify"], "false", "a launcher must not hand it the focus")
        ran = []
        if shutil.which("desktop-file-validate"):
            done = execute(["desktop-file-validate", desktop])
            self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ""))
            ran.append("desktop-file-validate")
        if shutil.which("appstreamcli"):
            done = execute(["appstreamcli", "validate-tree", "--no-net", prefix])
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            done = execute(["appstreamcli", "validate", "--no-net", "--strict",
                            os.path.join(prefix, "share/metainfo", f"{APP_ID}.metainfo.xml")])
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            ran.append("appstreamcli")
        if shutil.which("man"):
            page = os.path.join(prefix, "share/man/man1/quovel.1.gz")
            env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
            done = execute(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page], env=env)
            self.assertEqual((done.returncode, done.stderr), (0, ""))
            # The synopsis reads left-aligned: no gaps of justified blanks between options,
            # and every option is in it.
            done = render_man_page(page)
            self.assertEqual((done.returncode, done.stderr), (0, ""))
            synopsis = section(done.stdout, "SYNOPSIS")
            self.assertTrue(synopsis, done.stdout)
            for line in synopsis:
                self.assertNotRegex(line.strip(), r"\s\s", synopsis)
                self.assertLessEqual(len(line), 80, line)
            for option in ("--help", "--version", "--no-dwell-progress", "--no-passes-spin"):
                self.assertIn(option, " ".join(synopsis))
            ran.append("man")
        if not ran:
            self.skipTest("no validator is installed (tools/deps.sh test installs them)")



class PackageTest(unittest.TestCase):
    """The Debian package built as the README says, in package trees kept in the build tree
    so that a later run builds only what changed."""

    def setUp(self):
        for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps", "file"):
            if not shutil.which(tool):
                self.skipTest(f"{tool} is not installed (tools/deps.sh package installs it)")
        self.trees = os.path.join(build_dir(), "package-trees")
        self.out = tempfile.mkdtemp(prefix="quovel-package-")
        self.addCleanup(shutil.rmtree, self.out, True)

    def unpack(self, package, name):
        unpacked = os.path.join(self.out, name)
        self.assertEqual(execute(["dpkg-deb", "-x", package, unpacked]).returncode, 0)
        return unpacked

    def test_the_debian_package_holds_the_installed_files_and_its_dependencies(self):
        tree = os.path.join(self.trees, "first")
        package = build_package(tree, os.path.join(self.out, "package"))

        fields = {}
        for name in ("Package", "Version", "Architecture", "Depends", "Homepage", "Maintainer"):
            fields[name] = execute(["dpkg-deb", "-f", package, name]).stdout.strip()
        self.assertEqual(fields["Package"], "quovel")
        self.assertEqual(fields["Version"], VERSION)
        arch = execute(["dpkg", "--print-architecture"]).stdout.strip()
        self.assertEqual(os.path.basename(package), f"quovel_{VERSION}_{arch}.deb")
        depends = {d.split()[0] for d in fields["Depends"].split(", ")}
        # The about box draws its SVG picture with Qt's SVG library, no plugin.
        for library in ("libqt6widgets6", "libqt6gui6", "libqt6svg6", "libx11-6", "libxtst6",
                        "libxdamage1", "libc6"):
            self.assertIn(library, depends, fields["Depends"])
        # Built with word prediction: its libraries are loaded at run time, so no binary
        # names them and the package must.
        if "libpresage-data" in depends:
            for library in ("libpresage1v5", "libatspi2.0-0"):
                self.assertIn(library, depends, fields["Depends"])
        self.assertTrue(fields["Homepage"].startswith("https://"), fields["Homepage"])
        self.assertRegex(fields["Maintainer"], r"<[^@>]+@[^>]+>$")

        listing = execute(["dpkg-deb", "-c", package]).stdout.splitlines()
        files = set()
        for line in listing:
            mode, owner, _, _, _, path = line.split(None, 5)
            self.assertEqual(owner, "root/root", line)
            if not mode.startswith("d"):
                files.add(os.path.relpath(path, "./usr"))
                self.assertIn(mode, ("-rwxr-xr-x", "-rw-r--r--"), line)
        self.assertEqual(files, INSTALLED | PACKAGED_ONLY |
                         {f"share/quovel/{name}" for name in data_files()})

        unpacked = self.unpack(package, "unpacked")
        binary = os.path.join(unpacked, "usr/bin/quovel")
        described = execute(["file", binary]).stdout
        self.assertRegex(described, r"ELF .*, stripped", "the package carries no debug information")
        with open(os.path.join(unpacked, "usr/share/doc/quovel/copyright")) as f:
            self.assertRegex(f.read(), r"\nCopyright: \d{4} .*\nLicense: GPL-3.0\+\n")
        # The program finds its files under /usr, and names no folder of the machine that
        # built it: neither the source tree, nor the build trees, nor the default prefix.
        with open(binary, "rb") as f:
            content = f.read()
        for path in (SOURCE, os.path.realpath(SOURCE), tree, build_dir(), "/usr/local/share/quovel"):
            self.assertFalse(path.encode() in content, f"the packaged binary holds {path}")
        self.assertIn(b"\n.I /usr/share/quovel\n",
                      gzip.open(os.path.join(unpacked, "usr/share/man/man1/quovel.1.gz")).read())

        if not shutil.which("lintian"):
            self.skipTest("lintian is not installed (tools/deps.sh test installs it)")
        done = execute(["lintian", "--info", "--display-info", "--show-overrides", package],
                       timeout=200)
        complaints = [line for line in done.stdout.splitlines() if re.match(r"[EW]: ", line)]
        self.assertEqual(complaints, [], done.stdout)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        # Each override says why: a comment stands right above it.
        with open(os.path.join(unpacked, "usr/share/lintian/overrides/quovel")) as f:
            lines = f.read().splitlines()
        overrides = [i for i, line in enumerate(lines) if line and not line.startswith("#")]
        self.assertTrue(overrides)
        for i in overrides:
            self.assertRegex(lines[i], r"^quovel: [a-z0-9-]+ ")
            self.assertTrue(i > 0 and lines[i - 1].startswith("# "), f"no reason for {lines[i]}")
            self.assertIn(f"O: {lines[i]}", done.stdout, "the override is used")

    def test_two_package_builds_in_different_folders_give_the_same_files(self):
        first = build_package(os.path.join(self.trees, "first"), os.path.join(self.out, "a"))
        second = build_package(os.path.join(self.trees, "a second", "one"),
                               os.path.join(self.out, "b"))
        first, second = self.unpack(first, "first"), self.unpack(second, "second")
        self.assertEqual(files_below(first), files_below(second))
        for name in sorted(files_below(first)):
            with open(os.path.join(first, name), "rb") as a, open(os.path.join(second, name), "rb") as b:
                self.assertTrue(a.read() == b.read(), f"{name} differs between the two builds")


if __name__ == "__main__":
    unittest.main()
