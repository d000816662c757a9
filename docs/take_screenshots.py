#!/usr/bin/python3
"""Takes the README's pictures of the current build, on a private desktop:

    tests/e2e/private_desktop.py /usr/bin/python3 docs/take_screenshots.py [BUILD_DIR]

docs/viewer-full-key.png   the main window showing samples/full-tree.key (template in effect)
docs/card.png              the registration card of that key, as the inspector draws it
docs/clavora-info.txt      the inspector's text report of that key
docs/compare-window.png    the compare window: that key against samples/full-tree-renewal.key
docs/compare-window@2x.png the same at a device pixel ratio of 2
docs/overview.png          the folder overview of a small archive (and overview@2x.png at scale 2)

Everything runs as a Chinese-speaking user would see it (zh_CN dates and Qt's own texts)."""
import os
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(TOP, "build"))
os.environ.setdefault("CLAVORA_BINARY", os.path.join(BUILD, "app", "clavora"))
os.environ.setdefault("CLAVORA_INFO_BINARY", os.path.join(BUILD, "tools", "clavora-info"))
os.environ.setdefault("CLAVORA_SOURCE_DIR", TOP)
os.environ["LC_ALL"] = "zh_CN.UTF-8"
sys.dont_write_bytecode = True  # nothing left behind in the source tree
sys.path.insert(0, os.path.join(TOP, "tests", "e2e"))

import desktop  # noqa: E402
from xwd_to_png import read_xwd, write_png  # noqa: E402

DOCS = os.path.join(TOP, "docs")
KEY = os.path.join(desktop.SAMPLES, "full-tree.key")
SHOWN_AS = "samples/full-tree.key"
RENEWAL = os.path.join(desktop.SAMPLES, "full-tree-renewal.key")
# A small archive as a reseller keeps one: a folder per customer and year, every container, a
# damaged key.
ARCHIVE = {
    "2004/华东贸易/legacy.key": "legacy.key",
    "2005/华东贸易/znkf.key": "znkf.key",
    "2005/青石科技/企业版.key": "full-tree.key",
    "2006/北方物流/palm-328.pdb": "palm-328.pdb",
    "2006/北方物流/palm-334.pdb": "palm-334.pdb",
    "2006/北方物流/损坏的密钥.key": "damaged-checksum.key",
    "2026/青石科技/续期.KEY": "full-tree.key",
    "2026/青石科技/旧序列号.key": "tree-old-serial.key",
    "待处理.key": "znkf.key",
}


class Screenshots(desktop.DesktopTest):
    def snap(self, viewer, title, picture):
        dump = subprocess.run(["xwd", "-silent", "-id", str(viewer.window_id(title))],
                              capture_output=True, check=True).stdout
        write_png(os.path.join(DOCS, picture), *read_xwd(dump))

    def runTest(self):
        # The key is opened by its short relative path, as a user at the top folder would.
        viewer = self.start_viewer(SHOWN_AS)
        viewer.shows_key(SHOWN_AS)
        self.snap(viewer, "ZN Clavora", "viewer-full-key.png")

        # The compare window beside it, at 1x and, from a viewer started anew, at 2x.
        for scale, picture in (("1", "compare-window.png"), ("2", "compare-window@2x.png")):
            viewer.stop()
            self.env["QT_SCALE_FACTOR"] = scale
            viewer = self.start_viewer(SHOWN_AS)
            viewer.shows_key(SHOWN_AS)
            window = viewer.compare_with(RENEWAL)
            desktop.wait_for(lambda: viewer.find("label", "10 处不同", window),
                             "the compare window does not count the differences")
            time.sleep(1)  # its first paint
            self.snap(viewer, "比较密钥", picture)

        for scale in (1, 2):
            self.take_overview(scale)

        info = desktop.CLAVORA_INFO
        template = os.path.join(desktop.SAMPLES, "Clavora.cdl")
        with tempfile.TemporaryDirectory() as folder:
            pdf = os.path.join(folder, "card.pdf")
            subprocess.run([info, "--template", template, "--card", pdf, KEY], check=True,
                           stdout=subprocess.DEVNULL)
            subprocess.run(["pdftoppm", "-r", "110", "-png", "-singlefile", pdf,
                            os.path.join(DOCS, "card")], check=True)
        report = subprocess.run([info, "--template", "samples/Clavora.cdl", SHOWN_AS], cwd=TOP,
                                capture_output=True, text=True, check=True).stdout
        with open(os.path.join(DOCS, "clavora-info.txt"), "w") as out:
            out.write("$ LC_ALL=zh_CN.UTF-8 build/tools/clavora-info --template "
                      "samples/Clavora.cdl samples/full-tree.key\n" + report)

    def take_overview(self, scale):
        """The overview of the archive, opened with Ctrl+Shift+O on one of its keys, in a viewer
        of its own (one viewer runs at a time: a second start would hand its key over)."""
        for running in self.viewers:
            running.stop()
        self.viewers.clear()
        folder = os.path.join(self.root, "客户密钥")
        desktop.copy_samples(folder, ARCHIVE)
        self.env["QT_SCALE_FACTOR"] = str(scale)
        key = os.path.join(folder, "待处理.key")
        viewer = self.start_viewer(key)
        viewer.shows_key(key)
        desktop.xdotool("windowfocus", "--sync", viewer.window_id())
        desktop.xdotool("key", "ctrl+shift+o")
        title = "文件夹概览 - " + folder
        window = viewer.dialog(title)
        table = desktop.wait_for(lambda: viewer.find("table", "文件夹中的密钥", window),
                                 "the overview shows no table").queryTable()
        desktop.wait_for(lambda: table.nRows == len(ARCHIVE) + 1 and not viewer.find(
            "push button", "停止", window), "the overview did not read the archive")
        # Qt puts the program's name after the title it shows in the title bar.
        found = [window for window in subprocess.run(
            ["xdotool", "search", "--pid", str(viewer.process.pid), "--name", "."],
            capture_output=True, text=True).stdout.split()
            if subprocess.run(["xdotool", "getwindowname", window], capture_output=True,
                              text=True).stdout.startswith(title)]
        self.assertTrue(found, "the X server knows no window \"%s\"" % title)
        # Sized to the rows, in front of the main window, whole on the screen at either scale.
        width, height = (900, 330) if scale == 1 else (1270, 660)
        desktop.xdotool("windowsize", "--sync", found[0], width, height)
        desktop.xdotool("windowmove", "--sync", found[0], 0, 0)
        desktop.xdotool("windowraise", found[0])
        time.sleep(1)
        dump = subprocess.run(["xwd", "-silent", "-id", found[0]], capture_output=True,
                              check=True).stdout
        name = "overview.png" if scale == 1 else "overview@2x.png"
        write_png(os.path.join(DOCS, name), *read_xwd(dump))
        viewer.stop()
        self.viewers.remove(viewer)
        del self.env["QT_SCALE_FACTOR"]


if __name__ == "__main__":
    os.chdir(TOP)
    result = Screenshots().run()
    sys.exit(0 if result.wasSuccessful() else "\n".join(text for _, text in
                                                         result.failures + result.errors))
