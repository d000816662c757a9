"""Completing the customer rows by hand and printing the registration card to a PDF file through
the print dialog; Refresh; copying the key to the floppy folder."""
import filecmp
import os
import shutil
import subprocess
import unittest

from desktop import COMPANY, SAMPLES, SERIAL, DesktopTest, key_report, wait_for, xdotool

ENABLE = "启用"
COPY = "复制到软盘"


def read_pdf_text(path):
    result = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True)
    return result.stdout if result.returncode == 0 else None


def read_barcode(pdf, folder):
    """The Code 39 symbols zbarimg finds on the page, rendered at 300 dpi."""
    image = os.path.join(folder, "card")
    subprocess.run(["pdftoppm", "-r", "300", "-png", "-singlefile", pdf, image], check=True)
    result = subprocess.run(["zbarimg", "--quiet", "--raw", "-Sdisable", "-Scode39.enable",
                             image + ".png"], capture_output=True, text=True)
    return result.stdout.split()


class PrintAndCopy(DesktopTest):
    def open_key_from_folder(self, sample="full-tree.key"):
        key = os.path.join(self.key_folder(card=sample), "card.key")
        viewer = self.start_viewer(key)
        viewer.shows_key(key)
        return key, viewer

    def test_a_typed_company_name_prints_on_the_card_with_the_serial_as_barcode(self):
        key, viewer = self.open_key_from_folder()
        serial = viewer.row_value(SERIAL)
        viewer.press("check box", ENABLE)
        wait_for(lambda: viewer.is_checked(ENABLE), "the box \"%s\" stays unticked" % ENABLE)
        viewer.type_into_row(COMPANY, "Lindqvist Handel AB")

        viewer.press("push button", "打印")
        dialog = viewer.dialog("Print")
        output = viewer.need("text", "Output file:", dialog)
        pdf = os.path.join(self.root, "card.pdf")
        viewer.click(output)
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "10", pdf)
        wait_for(lambda: output.queryText().getText(0, -1) == pdf,
                 lambda: "the print dialog's output file reads \"%s\", not \"%s\""
                 % (output.queryText().getText(0, -1), pdf))
        viewer.press("push button", "Print", dialog)

        text = wait_for(lambda: os.path.exists(pdf) and read_pdf_text(pdf),
                        "no readable PDF file appeared at %s after printing" % pdf)
        self.assertIn("Lindqvist Handel AB", text, "the printed card lacks the typed company")
        self.assertEqual(read_barcode(pdf, self.root), [serial],
                         "the card's barcode does not read as the serial number")
        # "复制到软盘" beside the Print button is ticked: the key follows to the floppy.
        copied = os.path.join(self.floppy, "card.key")
        wait_for(lambda: os.path.exists(copied) and filecmp.cmp(copied, key, shallow=False),
                 "after printing with \"%s\" ticked the floppy folder has no copy" % COPY)

    def test_refresh_shows_the_key_as_opened_and_drops_typed_text(self):
        key, viewer = self.open_key_from_folder()
        report = key_report(key)
        company = dict((row[1], row[2]) for row in report["rows"])[COMPANY]
        viewer.press("check box", ENABLE)
        viewer.type_into_row(COMPANY, "Typed Before Refresh")
        # The file on disk changes after it was opened; Refresh shows the key as it was opened.
        shutil.copyfile(os.path.join(SAMPLES, "legacy.key"), key)

        viewer.press("push button", "刷新")
        wait_for(lambda: viewer.row_value(COMPANY) == company,
                 lambda: "after Refresh the company row shows \"%s\", not \"%s\""
                 % (viewer.row_value(COMPANY), company))
        self.assertEqual(viewer.key_path(), key, "the key path field after Refresh")
        self.assertEqual(viewer.grid_rows(), [(row[1], row[2]) for row in report["rows"]],
                         "after Refresh the grid no longer shows the key as it was opened")

    def test_copy_to_floppy_writes_the_key_as_it_was_opened(self):
        key, viewer = self.open_key_from_folder("legacy.key")
        opened = os.path.join(self.root, "opened.key")
        shutil.copyfile(key, opened)
        shutil.copyfile(os.path.join(SAMPLES, "znkf.key"), key)

        viewer.press("push button", COPY)
        copied = os.path.join(self.floppy, "card.key")
        wait_for(lambda: os.path.exists(copied) and filecmp.cmp(copied, opened, shallow=False),
                 "after \"%s\" the floppy folder holds no copy of the key as shown" % COPY)

    def test_a_missing_floppy_is_reported(self):
        os.rmdir(self.floppy)
        key, viewer = self.open_key_from_folder()
        viewer.press("push button", COPY)
        box = viewer.dialog("Error", role="alert")
        self.assertTrue(viewer.find("label", "No such file or directory", box),
                        "the error box does not say that the floppy folder is missing")
        viewer.press("push button", "OK", box)
        wait_for(lambda: not viewer.find("alert", "Error", viewer.app),
                 "the error box stays open after OK")


if __name__ == "__main__":
    unittest.main()
