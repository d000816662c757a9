"""Comparing two keys in the viewer as a support worker does: a key open in the main window,
Ctrl+D, the renewal chosen in the open dialog, and the compare window read through the
accessibility bus — the rows that differ, each marked "不同" for a screen reader, and all rows
once "只显示不同之处" is unticked."""
import json
import os
import subprocess
import unittest

import pyatspi

from desktop import CLAVORA_INFO, SAMPLES, TEMPLATE, DesktopTest, cell_text, wait_for

DIFFERENT = "不同"
ONLY_DIFFERENT = "只显示不同之处"


def table_rows(table):
    return [[cell_text(table.getAccessibleAt(row, column)) for column in range(table.nColumns)]
            for row in range(table.nRows)]


class Compare(DesktopTest):
    def test_ctrl_d_lists_the_differing_rows_and_unticking_shows_all(self):
        old = os.path.join(SAMPLES, "full-tree.key")
        renewal = os.path.join(SAMPLES, "full-tree-renewal.key")
        viewer = self.start_viewer(old)
        viewer.shows_key(old)

        window = viewer.compare_with(renewal)
        grid = wait_for(lambda: viewer.find("table", "密钥比较", window),
                        "the compare window has no grid \"密钥比较\" readable as a table")
        table = grid.queryTable()
        # The two column titles name the files; the full paths are their descriptions.
        titles = table_rows(table)[0]
        self.assertEqual(titles, ["字段", "full-tree.key", "full-tree-renewal.key"])
        self.assertEqual(table.getAccessibleAt(0, 2).description, renewal)
        self.assertTrue(viewer.find("label", "10 处不同", window),
                        "no line \"10 处不同\" above the compare grid")

        # Exactly the rows the inspector finds different, each marked for a screen reader.
        diff = json.loads(subprocess.run(
            [CLAVORA_INFO, "--diff", "--json", "--template", TEMPLATE, old, renewal],
            capture_output=True, text=True).stdout)
        expected = [row["caption"] for row in diff["rows"]]
        expected += ["33 Tavrix 更新程序", "39 Tavrix 扫描器 Linux 版", "1 节点", "授权信息"]
        shown = wait_for(lambda: [row for row in table_rows(table)[1:] if row[0]],
                         "the compare grid shows no field rows")
        self.assertEqual([row[0] for row in shown], expected)
        for row in range(1, table.nRows):
            caption = table.getAccessibleAt(row, 0)
            if cell_text(caption):
                self.assertEqual(caption.description, DIFFERENT,
                                 "the row %s is not marked as different" % cell_text(caption))

        box = viewer.need("check box", ONLY_DIFFERENT, window)
        self.assertTrue(box.getState().contains(pyatspi.STATE_CHECKED),
                        "\"%s\" is not ticked though the keys differ" % ONLY_DIFFERENT)
        viewer.press("check box", ONLY_DIFFERENT, window)
        # Every row of the two keys: the grid's 42 rows, the 4 products and 3 limits of both and
        # the 2 panes, under their headings.
        all_rows = wait_for(lambda: len(table_rows(table)) == 1 + 42 + 1 + 4 + 1 + 3 + 1 + 2
                            and table_rows(table),
                            lambda: "unticked, the grid shows %d rows" % table.nRows)
        report_captions = [caption for caption in
                           (row[0] for row in table_rows(table)[1:43]) if caption]
        self.assertIn("序列号", report_captions)
        serial = [row for row in all_rows if row[0] == "序列号"][0]
        self.assertEqual(serial[1], serial[2])
        self.assertEqual(table.getAccessibleAt(all_rows.index(serial), 0).description, "",
                         "an equal row is marked as different")


if __name__ == "__main__":
    unittest.main()
