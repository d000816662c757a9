"""Where the viewer's windows go and what the desktop calls them: a settings.ini that no window
could be placed by — edited by hand, or left from a monitor that is gone — starts the viewer with
a window inside the screen, and a second start's key shows in it; the failed floppy copy's box is
titled "Error" alone."""
import os
import unittest

import pyatspi

from desktop import DesktopTest, wait_for

SCREEN = (1280, 1024)  # private_desktop.py's screen

BAD_PLACEMENTS = {
    "inverted": (900, 700, 100, 50),
    "empty": (300, 200, 300, 200),
    "garbage": ("abc", "-", "12x", '""'),
    "huge": (0, 0, 50000, 40000),
    "off every screen": (5000, -4000, 5800, -3400),
}


def extents(acc):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


class WindowPlacement(DesktopTest):
    def test_a_bad_stored_placement_gives_a_window_inside_the_screen(self):
        folder = self.key_folder(first="legacy.key", second="znkf.key")
        first, second = (os.path.join(folder, name + ".key") for name in ("first", "second"))
        config = os.path.join(self.env["XDG_CONFIG_HOME"], "clavora")
        os.makedirs(config, exist_ok=True)
        for what, (left, top, right, bottom) in BAD_PLACEMENTS.items():
            with self.subTest(what):
                with open(os.path.join(config, "settings.ini"), "w") as settings:
                    settings.write("[Clavora]\nWndSizeLeft=%s\nWndSizeTop=%s\nWndSizeRight=%s\n"
                                   "WndSizeTopBottom=%s\nWndMaximized=0\n"
                                   % (left, top, right, bottom))
                viewer = self.start_viewer(first)
                try:
                    viewer.shows_key(first)
                    x, y, width, height = wait_for(
                        lambda: (lambda e: e if e[2] > 0 and e[3] > 0 else None)(
                            extents(viewer.window)),
                        "the window has no size")
                    self.assertTrue(0 <= x and 0 <= y and x + width <= SCREEN[0]
                                    and y + height <= SCREEN[1],
                                    "the window lies at %s, not inside the screen"
                                    % ((x, y, width, height),))
                    self.assertEqual(self.run_clavora(second), 0, "the second start failed")
                    viewer.shows_key(second)
                finally:
                    viewer.stop()


class ErrorBox(DesktopTest):
    def test_a_failed_floppy_copy_is_titled_error_alone(self):
        missing = os.path.join(self.root, "no-floppy")
        self.env["CLAVORA_FLOPPY"] = missing
        folder = self.key_folder(key="legacy.key")
        viewer = self.start_viewer(os.path.join(folder, "key.key"))
        viewer.shows_key(os.path.join(folder, "key.key"))
        viewer.press("push button", "复制到软盘")
        viewer.dialog("Error", role="alert")
        # The titles the window manager shows, as the X server holds them.
        def titles():
            return [name for _, name in viewer.windows()]
        wait_for(lambda: "Error" in titles(),
                 lambda: "no window of the viewer is titled \"Error\" alone: %s" % titles())


if __name__ == "__main__":
    unittest.main()
