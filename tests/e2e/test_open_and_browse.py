"""Opening a key from the command line and reading it off the window; stepping through the key
files of its folder with Next and Previous."""
import os
import unittest

from desktop import SAMPLES, SERIAL, DesktopTest, key_report


class OpenAndBrowse(DesktopTest):
    def test_the_window_shows_every_field_list_and_pane_of_the_key(self):
        key = os.path.join(SAMPLES, "full-tree.key")
        viewer = self.start_viewer(key)
        report = key_report(key)

        self.assertEqual(viewer.key_path(), key, "the key path field")
        # The serial is checked against the sample as written, not only against the inspector.
        self.assertEqual(viewer.row_value(SERIAL), "0038-0A1B2C-0000C3D4")
        self.assertEqual(viewer.grid_rows(), [(row[1], row[2]) for row in report["rows"]],
                         "the key grid's captions and values")
        self.assertEqual(viewer.list_rows("产品列表"), report["products"], "the product list")
        self.assertEqual(viewer.list_rows("限制列表"), report["limits"], "the limit list")
        self.assertEqual(viewer.field_text("授权信息"), report["licence_info"],
                         "the licence pane")
        self.assertEqual(viewer.field_text("支持信息"), report["support_info"],
                         "the support pane")
        for button in ("打印", "复制到软盘"):
            self.assertTrue(viewer.is_enabled("push button", button),
                            "the button \"%s\" is greyed out with a key shown" % button)

    def test_next_and_previous_step_round_the_folder(self):
        folder = self.key_folder(a="legacy.key", b="znkf.key", c="full-tree.key")
        a, b, c = (os.path.join(folder, name + ".key") for name in "abc")
        viewer = self.start_viewer(b)
        viewer.shows_key(b)

        # The folder's other keys in name order, then the opened one again, round and round.
        for expected in (a, c, b, a):
            viewer.press("push button", "下一个文件 >")
            viewer.shows_key(expected)
        for expected in (b, c, a):
            viewer.press("push button", "< 上一个文件")
            viewer.shows_key(expected)

    def test_a_key_alone_in_its_folder_cannot_step(self):
        folder = self.key_folder(only="legacy.key")
        viewer = self.start_viewer(os.path.join(folder, "only.key"))
        viewer.shows_key(os.path.join(folder, "only.key"))
        for button in ("下一个文件 >", "< 上一个文件"):
            self.assertFalse(viewer.is_enabled("push button", button),
                             "\"%s\" is enabled with no other key in the folder" % button)


if __name__ == "__main__":
    unittest.main()
