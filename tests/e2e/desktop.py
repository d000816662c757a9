"""The desktop a person would sit at, for the end-to-end tests: a private home, the real clavora
program started on it, its window read through the accessibility bus (AT-SPI) the way a screen
reader reads it, and pointer and key events sent through the X server with xdotool.

The tests run on a private desktop (private_desktop.py): the X display and the session bus
(and, through it, the accessibility bus) are theirs alone."""
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402
import pyatspi  # noqa: E402

CLAVORA = os.environ["CLAVORA_BINARY"]
CLAVORA_INFO = os.environ["CLAVORA_INFO_BINARY"]
SAMPLES = os.path.join(os.environ["CLAVORA_SOURCE_DIR"], "samples")
TEMPLATE = os.path.join(SAMPLES, "Clavora.cdl")
TIMEOUT = float(os.environ.get("CLAVORA_E2E_TIMEOUT", "15"))
# Objects whose children are cells, read through the table interface rather than searched.
CELL_HOLDERS = {"table", "tree", "tree table", "list"}

# Captions of the grid rows the tests read.
SERIAL = "序列号"
COMPANY = "公司"


def wait_for(condition, failure, timeout=TIMEOUT):
    """Polls condition until it returns a true value, and returns that value; on timeout fails
    with failure (a text, or a function giving the text) saying what the user would have seen."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except GLib.Error:
            # An object that vanished between finding and reading it (the window rebuilt a
            # list) reads as "not yet".
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(failure() if callable(failure) else failure)
        time.sleep(0.05)


def copy_samples(folder, files):
    """Makes a key archive under folder: each name (a path under it) a copy of a sample."""
    for name, sample in files.items():
        os.makedirs(os.path.dirname(os.path.join(folder, name)), exist_ok=True)
        shutil.copyfile(os.path.join(SAMPLES, sample), os.path.join(folder, name))


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)


def key_report(path):
    """What clavora-info reports for path with the sample card template, which the built viewer
    finds beside itself: the rows, lists and panes the window must show."""
    out = subprocess.run([CLAVORA_INFO, "--json", "--template", TEMPLATE, path],
                         capture_output=True, text=True).stdout
    return json.loads(out)


class Viewer:
    """One running clavora process and its main window as assistive technology sees it."""

    def __init__(self, session, args, program=CLAVORA):
        self.session = session
        self.log = open(os.path.join(session.root, "clavora-%d.log" % len(session.viewers)), "w+")
        self.process = subprocess.Popen([program, *args], env=session.env, stdout=self.log,
                                        stderr=subprocess.STDOUT)
        self.app = wait_for(self._find_app, self._no_window)
        # Read every property live: the tests look right after the program changed something.
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.window = wait_for(lambda: self.find("dialog", "ZN Clavora", self.app),
                               "no window titled \"ZN Clavora\" appeared")

    def _find_app(self):
        if self.process.poll() is not None:
            raise AssertionError("clavora ended with status %s before showing a window:\n%s"
                                 % (self.process.returncode, self.output()))
        desktop = pyatspi.Registry.getDesktop(0)
        for index in range(desktop.childCount):
            app = desktop.getChildAtIndex(index)
            if app is not None and app.get_process_id() == self.process.pid and app.childCount:
                return app
        return None

    def _no_window(self):
        return "clavora started but no window appeared on the desktop:\n" + self.output()

    def output(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()

    # Finding things on the screen.

    def find(self, role, name, root=None):
        """The first showing object of the role whose name is name, or None. The cells of
        tables and lists are not searched: they are read through the table interface."""
        level = [root or self.window]
        while level:
            below = []
            for acc in level:
                for index in range(acc.childCount):
                    child = acc.getChildAtIndex(index)
                    if child is None:
                        continue
                    kind = child.getRoleName()
                    if (kind == role and child.name == name
                            and child.getState().contains(pyatspi.STATE_SHOWING)):
                        return child
                    if kind not in CELL_HOLDERS:
                        below.append(child)
            level = below
        return None

    def need(self, role, name, root=None):
        return wait_for(lambda: self.find(role, name, root),
                        "the window shows no %s \"%s\"" % (role, name))

    def dialog(self, name, role="dialog"):
        """A dialog of the program other than the main window (a message box is an "alert"),
        once it is shown."""
        return wait_for(lambda: self.find(role, name, self.app),
                        "no %s \"%s\" appeared" % (role, name))

    def field_text(self, name):
        acc = self.need("text", name)
        return acc.queryText().getText(0, -1)

    def key_path(self):
        return self.field_text("密钥文件路径")

    def is_enabled(self, role, name):
        return self.need(role, name).getState().contains(pyatspi.STATE_ENABLED)

    def is_checked(self, name):
        return self.need("check box", name).getState().contains(pyatspi.STATE_CHECKED)

    # The grid and the lists, read as tables.

    def grid(self):
        grid = wait_for(lambda: self.find("table", "密钥信息"),
                        "the key grid \"密钥信息\" is not readable as a table")
        return grid

    def grid_rows(self):
        """The key grid as (caption, value) pairs, top to bottom."""
        table = self.grid().queryTable()
        rows = []
        for row in range(table.nRows):
            texts = [cell_text(table.getAccessibleAt(row, column))
                     for column in range(table.nColumns)]
            rows.append((texts[0], texts[-1]))
        return rows

    def row_value(self, caption):
        values = [value for text, value in self.grid_rows() if text == caption]
        if not values:
            raise AssertionError("the key grid has no row \"%s\"" % caption)
        return values[0]

    def grid_cell(self, caption):
        """The value cell of the row captioned caption."""
        table = self.grid().queryTable()
        for row in range(table.nRows):
            if cell_text(table.getAccessibleAt(row, 0)) == caption:
                return table.getAccessibleAt(row, table.nColumns - 1)
        raise AssertionError("the key grid has no row \"%s\"" % caption)

    def list_rows(self, name):
        table = self.need("tree", name).queryTable()
        return [[cell_text(table.getAccessibleAt(row, column)) for column in range(table.nColumns)]
                for row in range(table.nRows)]

    # Acting as the user: real pointer and key events through the X server.

    def click(self, acc, button=1, double=False):
        extents = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y = extents.x + extents.width // 2, extents.y + extents.height // 2
        xdotool("mousemove", x, y)
        xdotool("click", *(["--repeat", "2"] if double else []), button)

    def press(self, role, name, root=None):
        """Clicks the button (or check box) named name; it must be there and enabled."""
        acc = self.need(role, name, root)
        if not acc.getState().contains(pyatspi.STATE_ENABLED):
            raise AssertionError("the %s \"%s\" is greyed out" % (role, name))
        self.click(acc)

    def scroll_to_row(self, caption):
        """Turns the wheel over the key grid until the row's value cell lies wholly inside it."""
        grid = self.grid().queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        table = self.grid().queryTable()
        rows = [cell_text(table.getAccessibleAt(row, 0)) for row in range(table.nRows)]
        if caption not in rows:
            raise AssertionError("the key grid has no row \"%s\"" % caption)
        target = rows.index(caption)
        for _ in range(60):
            # A cell out of sight has no extent; a shown one tells which way the row lies.
            shown = [row for row in range(table.nRows) if table.getAccessibleAt(
                row, table.nColumns - 1).queryComponent().getExtents(pyatspi.DESKTOP_COORDS).height]
            cell = self.grid_cell(caption).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            if cell.height and cell.y >= grid.y and cell.y + cell.height <= grid.y + grid.height:
                return
            down = not shown or target >= shown[0]
            xdotool("mousemove", grid.x + grid.width // 2, grid.y + grid.height // 2)
            xdotool("click", 5 if down else 4)
            time.sleep(0.05)
        raise AssertionError("the row %s cannot be scrolled into view" % caption)

    def type_into_row(self, caption, text):
        """Clicks the value cell of the row and types text into it, as a user completes a row."""
        self.scroll_to_row(caption)
        self.click(self.grid_cell(caption))
        xdotool("type", "--delay", "30", text)
        xdotool("key", "Return")
        wait_for(lambda: self.row_value(caption) == text,
                 lambda: "after typing \"%s\" into the row %s it shows \"%s\""
                 % (text, caption, self.row_value(caption)))

    def windows(self):
        """The X windows of clavora with their titles, as the X server holds them."""
        ids = subprocess.run(["xdotool", "search", "--pid", str(self.process.pid)],
                             capture_output=True, text=True).stdout.split()
        return [(int(window), subprocess.run(["xdotool", "getwindowname", window],
                                             capture_output=True, text=True).stdout.rstrip("\n"))
                for window in ids]

    def window_id(self, title="ZN Clavora"):
        """The X window of clavora titled title; the server may carry a window of the program's
        own under "title — ZN Clavora"."""
        for window, name in self.windows():
            if name in (title, title + " — ZN Clavora"):
                return window
        raise AssertionError("the X server knows no window \"%s\" of clavora" % title)

    def _focused_text_in_other_dialog(self):
        for index in range(self.app.childCount):
            window = self.app.getChildAtIndex(index)
            if window is None or window.name in ("ZN Clavora", "比较密钥"):
                continue
            if not window.getState().contains(pyatspi.STATE_ACTIVE):
                continue
            field = self._focused(window)
            if field is not None and field.getRoleName() == "text":
                return field
        return None

    def _focused(self, root):
        for index in range(root.childCount):
            child = root.getChildAtIndex(index)
            if child is None or child.getRoleName() in CELL_HOLDERS:
                continue
            if child.getState().contains(pyatspi.STATE_FOCUSED):
                return child
            found = self._focused(child)
            if found is not None:
                return found
        return None

    def compare_with(self, path):
        """Compares the key on screen with the key file at path as a user does: Ctrl+D, the path
        typed into the open dialog; returns the compare window "比较密钥"."""
        self.click(self.need("text", "密钥文件路径"))
        xdotool("key", "ctrl+d")
        # The open dialog speaks the user's language; its file name field has the focus.
        wait_for(lambda: self._focused_text_in_other_dialog(),
                 "Ctrl+D opened no dialog asking for the other key")
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "10", path)
        xdotool("key", "Return")
        return self.dialog("比较密钥")

    def shows_key(self, path):
        """Waits until the key path field shows path and the grid shows that key's serial."""
        serial = dict((row[1], row[2]) for row in key_report(path)["rows"]).get(SERIAL, "")
        wait_for(lambda: self.key_path() == path,
                 lambda: "the key path field shows \"%s\", not \"%s\"" % (self.key_path(), path))
        wait_for(lambda: self.row_value(SERIAL) == serial,
                 lambda: "for %s the grid's %s row shows \"%s\", not \"%s\""
                 % (path, SERIAL, self.row_value(SERIAL), serial))

    def wait_for_exit(self, what):
        try:
            return self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise AssertionError("the window stayed open after " + what)

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def cell_text(acc):
    if acc is None:
        return ""
    try:
        return acc.queryText().getText(0, -1)
    except NotImplementedError:
        return acc.name


class DesktopTest(unittest.TestCase):
    """A private home for each test: HOME and the XDG folders, the runtime folder of the single
    instance socket, and the floppy folder, all under one temporary folder."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="clavora-e2e-")
        home = os.path.join(self.root, "home")
        self.floppy = os.path.join(self.root, "floppy")
        self.env = dict(os.environ)
        self.env.update({
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.root, "runtime"),
            "CLAVORA_FLOPPY": self.floppy,
            # A meeting point of the test's own: viewers of suites running side by side, as the
            # same user, do not hand keys to each other.
            "CLAVORA_INSTANCE": self.root,
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_QPA_PLATFORM": "xcb",
        })
        for folder in (home, self.floppy):
            os.makedirs(folder)
        os.makedirs(self.env["XDG_RUNTIME_DIR"], mode=0o700)
        self.viewers = []

    def tearDown(self):
        for viewer in self.viewers:
            viewer.stop()
        shutil.rmtree(self.root, ignore_errors=True)

    def start_viewer(self, *args, program=CLAVORA):
        viewer = Viewer(self, args, program)
        self.viewers.append(viewer)
        return viewer

    def run_clavora(self, *args, env=None):
        """A start that must end by itself (a second instance); returns its exit status."""
        try:
            return subprocess.run([CLAVORA, *args], env=env or self.env, timeout=TIMEOUT,
                                  capture_output=True).returncode
        except subprocess.TimeoutExpired:
            raise AssertionError("a second start of clavora %s did not end" % " ".join(args))

    def key_folder(self, **names):
        """A folder holding copies of samples under new names: key_folder(a="legacy.key")."""
        folder = os.path.join(self.root, "keys")
        os.makedirs(folder, exist_ok=True)
        for name, sample in names.items():
            shutil.copyfile(os.path.join(SAMPLES, sample), os.path.join(folder, name + ".key"))
        return folder
