"""The folder overview: Ctrl+Shift+O on a key of a small archive opens the window, whose table
lists every key file of the folder with its state as the inspector's audit gives it; the filter
narrows the rows; a double-click shows a row's key in the main window; "导出…" writes the same CSV
as clavora-info --audit --csv."""
import json
import os
import subprocess
import unittest

from desktop import (CLAVORA_INFO, TEMPLATE, DesktopTest, cell_text, copy_samples, wait_for,
                     xdotool)

STATE_TEXTS = {"valid": "有效", "expiring": "即将到期", "expired": "已过期",
               "no_expiry": "无期限", "refused": "无法读取"}
TABLE = "文件夹中的密钥"
FILE, STATE = 0, 1


def audit(folder, form):
    """The inspector's audit of the folder, with the card template the viewer finds."""
    return subprocess.run([CLAVORA_INFO, "--audit", form, "--template", TEMPLATE, folder],
                          capture_output=True, check=False).stdout


class Overview(DesktopTest):
    def archive(self):
        """Nested folders, both cases of extension, every container, a damaged key, two files
        with one serial, and a file that is not a key."""
        folder = os.path.join(self.root, "archive")
        files = {
            "a.key": "full-tree.key",
            "B.KEY": "legacy.key",
            "2024/znkf.key": "znkf.key",
            "2024/palm.pdb": "palm-328.pdb",
            "2024/客户/again.key": "full-tree.key",
            "2024/客户/damaged.key": "damaged-checksum.key",
            "old.key": "tree-old-serial.key",
        }
        copy_samples(folder, files)
        with open(os.path.join(folder, "notes.txt"), "w") as notes:
            notes.write("not a key\n")
        return folder

    def raise_overview(self, viewer, title):
        """Brings the overview back over the main window, which a row opened came in front of
        (this desktop has no window manager to keep the overview above its main window)."""
        # Qt puts the program's name after the title it shows in the title bar.
        found = [window for window in subprocess.run(
            ["xdotool", "search", "--pid", str(viewer.process.pid), "--name", "."],
            capture_output=True, text=True).stdout.split()
            if subprocess.run(["xdotool", "getwindowname", window], capture_output=True,
                              text=True).stdout.startswith(title)]
        self.assertTrue(found, "the X server knows no window \"%s\"" % title)
        xdotool("windowraise", found[0])
        xdotool("windowfocus", "--sync", found[0])

    def overview_rows(self, table):
        return [[cell_text(table.getAccessibleAt(row, column)) for column in (FILE, STATE)]
                for row in range(1, table.nRows)]

    def test_the_overview_lists_filters_opens_and_exports_the_folder(self):
        folder = self.archive()
        records = [json.loads(line) for line in audit(folder, "--json").splitlines()]
        expected = [[os.path.relpath(record["path"], folder), STATE_TEXTS[record["state"]]]
                    for record in records]
        self.assertEqual(len(expected), 7, "the inspector's audit of the archive")

        key = os.path.join(folder, "a.key")
        viewer = self.start_viewer(key)
        viewer.shows_key(key)
        xdotool("windowfocus", "--sync", viewer.window_id())
        xdotool("key", "ctrl+shift+o")
        title = "文件夹概览 - " + folder
        window = viewer.dialog(title)
        table = wait_for(lambda: viewer.find("table", TABLE, window),
                         "the overview shows no table \"%s\"" % TABLE).queryTable()

        # Every file with its state, in path order once the folder has been read.
        self.assertEqual(cell_text(table.getAccessibleAt(0, STATE)), "状态", "the header row")
        wait_for(lambda: self.overview_rows(table) == expected,
                 lambda: "the overview lists %s, not %s" % (self.overview_rows(table), expected))

        # The filter keeps the rows that contain its text in any column.
        viewer.click(viewer.need("text", "筛选", window))
        xdotool("type", "--delay", "30", "2024/")
        narrowed = [row for row in expected if "2024/" in row[FILE]]
        wait_for(lambda: self.overview_rows(table) == narrowed,
                 lambda: "filtered by \"2024/\" the overview lists %s" % self.overview_rows(table))

        # A double-click shows the row's key in the main window.
        row = [name for name, _ in narrowed].index("2024/znkf.key") + 1
        viewer.click(table.getAccessibleAt(row, FILE), double=True)
        znkf = os.path.join(folder, "2024", "znkf.key")
        viewer.shows_key(znkf)

        # The export of every row is the inspector's CSV.
        self.raise_overview(viewer, title)
        viewer.click(viewer.need("text", "筛选", window))
        xdotool("key", "ctrl+a", "BackSpace")
        wait_for(lambda: len(self.overview_rows(table)) == len(expected),
                 lambda: "the emptied filter (now \"%s\") brings back only %s"
                 % (viewer.need("text", "筛选", window).queryText().getText(0, -1), self.overview_rows(table)))
        exported = os.path.join(self.root, "export.csv")
        viewer.press("push button", "导出…", window)
        xdotool("sleep", "1", "type", "--delay", "10", exported)
        xdotool("key", "Return")
        wait_for(lambda: os.path.exists(exported) and os.path.getsize(exported) > 0,
                 "\"导出…\" wrote no file")
        with open(exported, "rb") as written:
            self.assertEqual(written.read(), audit(folder, "--csv"),
                             "the exported CSV differs from clavora-info --audit --csv")


if __name__ == "__main__":
    unittest.main()
