"""Chinese typed as a Chinese user types it: through a pinyin input method (IBus with libpinyin
on the test's own session bus), straight onto a cell of the key grid and on into the editor that
opens."""
import os
import subprocess
import unittest

from desktop import COMPANY, SAMPLES, DesktopTest, cell_text, wait_for, xdotool
from gi.repository import Atspi, GLib

ENABLE = "启用"


class InputMethod(DesktopTest):
    def setUp(self):
        super().setUp()
        self.env["QT_IM_MODULE"] = "ibus"
        # No panel: the candidates are not looked at; the first one is taken with Space.
        self.daemon = subprocess.Popen(["ibus-daemon", "--panel=disable", "--replace"],
                                       env=self.env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
        # The window finds the input method when it starts: the daemon must answer first.
        wait_for(lambda: self.ibus("list-engine"), "the IBus daemon did not start")

    def tearDown(self):
        super().tearDown()
        self.daemon.terminate()
        self.daemon.wait(timeout=10)

    def ibus(self, *args):
        return subprocess.run(["ibus", *args], env=self.env, capture_output=True,
                              text=True).returncode == 0

    def switch_to_pinyin(self):
        # The switch's own exit status is not reliable: ask which engine is on.
        subprocess.run(["ibus", "engine", "libpinyin"], env=self.env, capture_output=True)
        return subprocess.run(["ibus", "engine"], env=self.env, capture_output=True,
                              text=True).stdout.strip() == "libpinyin"

    def test_pinyin_typed_on_a_cell_lands_in_it(self):
        viewer = self.start_viewer(os.path.join(SAMPLES, "full-tree.key"))
        viewer.press("check box", ENABLE)
        wait_for(lambda: viewer.is_checked(ENABLE), "the box \"%s\" stays unticked" % ENABLE)
        viewer.scroll_to_row(COMPANY)
        viewer.click(viewer.grid_cell(COMPANY))
        # The engine can be chosen once the window's input context has the focus.
        wait_for(self.switch_to_pinyin,
                 "the pinyin input method could not be switched on for the window")
        # The first word composes on the grid itself and opens the editor with it; the second
        # composes in that editor. Each word is awaited as a screen reader follows the typing:
        # through the focus events (the editor is not a cell of the table).
        focused = []
        listener = Atspi.EventListener.new(lambda event: focused.append(event.source))
        listener.register("object:state-changed:focused")

        def editor_text():
            while GLib.MainContext.default().iteration(False):
                pass
            return cell_text(focused[-1]) if focused else ""

        for pinyin, shown in (("zhongguo", "中国"), ("renmin", "中国人民")):
            xdotool("type", "--delay", "60", pinyin)
            xdotool("key", "space")
            wait_for(lambda: editor_text() == shown,
                     lambda: "after typing \"%s\" in pinyin on the row %s the editor holds "
                     "\"%s\", not \"%s\"" % (pinyin, COMPANY, editor_text(), shown))
        listener.deregister("object:state-changed:focused")
        xdotool("key", "Return")
        wait_for(lambda: viewer.row_value(COMPANY) == "中国人民",
                 lambda: "after typing \"zhongguo renmin\" in pinyin on the row %s and Enter "
                 "it shows \"%s\", not \"中国人民\"" % (COMPANY, viewer.row_value(COMPANY)))


if __name__ == "__main__":
    unittest.main()
