"""Keys that reach a running window from outside it — a second start, a file dropped onto it —
and closing it with the window's close button, which keeps its place for the next start."""
import configparser
import ctypes
import os
import subprocess
import time
import unittest

import pyatspi

from desktop import DesktopTest, wait_for, xdotool

DRAG_SOURCE = os.environ["CLAVORA_DRAG_SOURCE"]


def close_window(window_id):
    """What a window manager's close button does: a WM_DELETE_WINDOW message to the window."""
    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                    ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                    ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(Event)]
    x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    event = Event()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window_id
    event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", False)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", False)
    x11.XSendEvent(display, window_id, False, 0, ctypes.byref(event))
    x11.XFlush(display)
    x11.XCloseDisplay(display)


def extents(acc):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


class HandOver(DesktopTest):
    def test_a_second_start_shows_its_key_in_the_first_window(self):
        folder = self.key_folder(first="legacy.key", second="full-tree.key")
        first, second = (os.path.join(folder, name + ".key") for name in ("first", "second"))
        viewer = self.start_viewer(first)
        viewer.shows_key(first)

        # The second start hands its key over and ends by itself, without a window of its own.
        self.assertEqual(self.run_clavora(second), 0, "the second start failed")
        viewer.shows_key(second)
        self.assertIsNone(viewer.process.poll(), "the first window closed")

    def test_starts_with_different_runtime_folders_end_in_one_window(self):
        folder = self.key_folder(first="legacy.key", second="znkf.key")
        viewer = self.start_viewer(os.path.join(folder, "first.key"))
        viewer.shows_key(os.path.join(folder, "first.key"))
        other = os.path.join(self.root, "other-runtime")
        os.makedirs(other, mode=0o700)
        second = os.path.join(folder, "second.key")
        self.assertEqual(self.run_clavora(second, env=dict(self.env, XDG_RUNTIME_DIR=other)), 0,
                         "a start with another runtime folder did not hand its key over")
        viewer.shows_key(second)

    @unittest.skipUnless(os.getuid() == 0, "needs root to give a folder to another user")
    def test_another_users_folder_under_tmp_does_not_stop_the_hand_over(self):
        fallback = "/tmp/clavora-%d" % os.getuid()
        existed = os.path.lexists(fallback)
        if not existed:
            os.mkdir(fallback, 0o700)
        owner = os.lstat(fallback)
        os.chown(fallback, 65534, 65534)
        try:
            del self.env["XDG_RUNTIME_DIR"]
            folder = self.key_folder(first="legacy.key", second="znkf.key")
            viewer = self.start_viewer(os.path.join(folder, "first.key"))
            viewer.shows_key(os.path.join(folder, "first.key"))
            second = os.path.join(folder, "second.key")
            self.assertEqual(self.run_clavora(second), 0, "the second start did not hand over")
            viewer.shows_key(second)
        finally:
            if existed:
                os.chown(fallback, owner.st_uid, owner.st_gid)
            else:
                os.rmdir(fallback)

    def test_a_key_file_dropped_onto_the_window_is_shown(self):
        folder = self.key_folder(shown="legacy.key", dropped="znkf.key")
        dropped = os.path.join(folder, "dropped.key")
        viewer = self.start_viewer(os.path.join(folder, "shown.key"))
        viewer.shows_key(os.path.join(folder, "shown.key"))

        source = subprocess.Popen([DRAG_SOURCE, dropped], env=self.env, stdout=subprocess.PIPE,
                                  text=True)
        try:
            window = wait_for(lambda: subprocess.run(
                ["xdotool", "search", "--sync", "--name", "^Clavora drag source$"],
                capture_output=True, text=True, timeout=1).stdout.split(),
                "the drag source window did not appear")[0]
            geometry = dict(line.split("=") for line in subprocess.run(
                ["xdotool", "getwindowgeometry", "--shell", window], capture_output=True,
                text=True).stdout.split())
            x, y = int(geometry["X"]), int(geometry["Y"])
            gx, gy, gw, gh = extents(viewer.grid())
            target = (gx + gw // 2, gy + gh // 2)
            # Press on the source, move in steps onto the grid as a hand would, let go there.
            xdotool("mousemove", x + 100, y + 75)
            xdotool("mousedown", 1)
            for step in range(1, 11):
                xdotool("mousemove", x + 100 + (target[0] - x - 100) * step // 10,
                        y + 75 + (target[1] - y - 75) * step // 10)
                time.sleep(0.05)
            for wiggle in (3, 0, 3, 0):
                xdotool("mousemove", target[0] + wiggle, target[1])
                time.sleep(0.05)
            xdotool("mouseup", 1)
            self.assertEqual(source.stdout.readline().strip(), "accepted",
                             "the window refused the dropped key file")
            # The window fetches the dropped file's name from the source after the drop, as
            # from a file manager, which stays open meanwhile.
            viewer.shows_key(dropped)
        finally:
            source.kill()
            source.wait()

    def test_the_close_button_keeps_the_window_place_for_the_next_start(self):
        viewer = self.start_viewer()
        window = viewer.window_id()
        xdotool("windowsize", window, 900, 700)
        xdotool("windowmove", window, 120, 90)
        place = (120, 90, 900, 700)
        wait_for(lambda: extents(viewer.window) == place,
                 lambda: "the window sits at %s, not %s, after moving it" % (
                     extents(viewer.window), place))

        close_window(window)
        self.assertEqual(viewer.wait_for_exit("its close button was pressed"), 0)
        settings = configparser.ConfigParser()
        settings.optionxform = str
        settings.read(os.path.join(self.env["XDG_CONFIG_HOME"], "clavora", "settings.ini"))
        saved = settings["Clavora"] if settings.has_section("Clavora") else {}
        self.assertEqual({name: saved.get(name) for name in (
            "WndSizeLeft", "WndSizeTop", "WndSizeRight", "WndSizeTopBottom", "WndMaximized")},
            {"WndSizeLeft": "120", "WndSizeTop": "90", "WndSizeRight": "1020",
             "WndSizeTopBottom": "790", "WndMaximized": "0"}, "the saved window placement")

        again = self.start_viewer()
        wait_for(lambda: extents(again.window) == place,
                 lambda: "started again, the window sits at %s, not where it was closed (%s)"
                 % (extents(again.window), place))


if __name__ == "__main__":
    unittest.main()
