#!/usr/bin/python3
"""Drives the running viewer as assistive technology does, through AT-SPI: finds the window
"ZN Clavora", reads the key path field, the serial number's row of the key grid and the first
product's name, presses "打印" and answers the print dialog with a PDF file.

Usage: atspi_print.py OUTPUT.pdf   (prints what it read as "name: value" lines)
"""
import sys
import time

import pyatspi


def wait_for(what, find, timeout=20.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    sys.exit("timed out waiting for " + what)


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(node, role=None, name=None, contains=None):
    for item in descendants(node):
        if role is not None and item.getRole() != role:
            continue
        if name is not None and item.name != name:
            continue
        if contains is not None and contains not in item.name:
            continue
        return item
    return None


def viewer_window():
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for window in app:
            if window is not None and window.name == "ZN Clavora":
                return app, window
    return None


def text_of(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return node.name


def cell_text(table, row, column):
    cell = table.getAccessibleAt(row, column)
    return text_of(cell) if cell is not None else ""


def row_value(table_node, caption):
    table = table_node.queryTable()
    for row in range(table.nRows):
        if cell_text(table, row, 0) == caption:
            return cell_text(table, row, 1)
    sys.exit("no grid row captioned " + caption)


def press(button):
    action = button.queryAction()
    for index in range(action.nActions):
        if action.getName(index) in ("Press", "press", "click"):
            action.doAction(index)
            return
    action.doAction(0)


def main():
    output = sys.argv[1]
    app, window = wait_for("the window ZN Clavora", viewer_window)
    print("window:", window.name)

    path_field = wait_for("the key path field", lambda: find(window, pyatspi.ROLE_TEXT, "密钥文件路径"))
    print("key path:", text_of(path_field))

    grid = find(window, pyatspi.ROLE_TABLE, "密钥信息")
    if grid is None:
        sys.exit("no key grid")
    print("serial number:", row_value(grid, "序列号"))

    products = find(window, name="产品列表")
    if products is None:
        sys.exit("no product list")
    print("first product:", cell_text(products.queryTable(), 0, 1))

    press(find(window, pyatspi.ROLE_PUSH_BUTTON, "打印"))

    dialog = wait_for("the print dialog", lambda: find(app, pyatspi.ROLE_DIALOG, contains="Print"))
    printers = find(dialog, pyatspi.ROLE_COMBO_BOX)
    if printers is not None and "PDF" not in printers.name:
        options = find(printers, pyatspi.ROLE_LIST)
        for index, option in enumerate(options or []):
            if option is not None and "PDF" in option.name:
                options.querySelection().selectChild(index)
                break
    file_field = wait_for("the output file field",
                          lambda: find(dialog, pyatspi.ROLE_TEXT, contains="file"))
    file_field.queryEditableText().setTextContents(output)
    press(find(dialog, pyatspi.ROLE_PUSH_BUTTON, "Print"))
    print("printed to:", output)


if __name__ == "__main__":
    main()
