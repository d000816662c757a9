"""The readable part of a damaged key, asked for from its refusal box: the warning line with the
damage above the grid, the values that could still be read, and no card to print."""
import json
import os
import subprocess

from desktop import CLAVORA_INFO, TEMPLATE, SERIAL, DesktopTest, wait_for

WARNING = "此密钥文件已损坏，以下内容未经校验。"
READABLE_PART = "显示可读部分"


def salvage_report(path):
    out = subprocess.run([CLAVORA_INFO, "--salvage", "--json", "--template", TEMPLATE, path],
                         capture_output=True, text=True).stdout
    return json.loads(out)


class Salvage(DesktopTest):
    def test_the_damaged_sample_shows_its_readable_part_under_the_warning_line(self):
        # A sound key first, then the damaged one as the next file of its folder: a box opened at
        # start-up would come before the main window.
        folder = self.key_folder(a="tree-old-serial.key", b="damaged-checksum.key")
        key = os.path.join(folder, "b.key")
        report = salvage_report(key)
        serial = dict((row[1], row[2]) for row in report["rows"])[SERIAL]
        self.assertTrue(serial, "clavora-info salvages no serial number from the sample")

        first = os.path.join(folder, "a.key")
        viewer = self.start_viewer(first)
        viewer.shows_key(first)
        viewer.press("push button", "下一个文件 >")
        box = viewer.dialog("ZN Clavora", role="alert")
        viewer.press("push button", READABLE_PART, box)
        wait_for(lambda: not viewer.find("alert", "ZN Clavora", viewer.app),
                 "the refusal box stayed open after \"%s\"" % READABLE_PART)

        # The label is named by its text: the warning, then the damage.
        viewer.need("label", WARNING + report["damaged"]["reason"])
        wait_for(lambda: viewer.row_value(SERIAL) == serial,
                 lambda: "the salvaged key's %s row shows \"%s\", not \"%s\""
                 % (SERIAL, viewer.row_value(SERIAL), serial))
        self.assertFalse(viewer.is_enabled("push button", "打印"),
                         "Print is enabled for a damaged key")
        self.assertFalse(viewer.is_enabled("push button", "复制到软盘"),
                         "the floppy copy is enabled for a damaged key")
