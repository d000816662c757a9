#!/usr/bin/python3
"""Reads grid-demo's grid as assistive technology does, through AT-SPI: the grid must be listed
as a table whose cells are read by row and column and found by their text, with the fixed rows
and columns as headers.

Usage (on an X display with a session bus and the accessibility bus, as the CTest entry runs it):
    /usr/bin/python3 tests/grid/atspi_grid_demo.py build/tools/grid-demo/grid-demo
"""
import os
import subprocess
import sys
import time

import pyatspi


def find_application(name, seconds=20):
    desktop = pyatspi.Registry.getDesktop(0)
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        for app in desktop:
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    raise SystemExit(f"no application named {name} on the accessibility bus")


def main():
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    demo = subprocess.Popen([sys.argv[1], "--rows", "40"], env=env)
    try:
        app = find_application("grid-demo")
        table = None
        deadline = time.monotonic() + 20
        while table is None and time.monotonic() < deadline:
            table = pyatspi.findDescendant(app, lambda a: a.getRole() == pyatspi.ROLE_TABLE)
            if table is None:
                time.sleep(0.2)
        assert table is not None, "the grid is not listed as a table"
        cells = table.queryTable()
        print(f"table '{table.name}': {cells.nRows} rows x {cells.nColumns} columns")
        assert (cells.nRows, cells.nColumns) == (41, 8), (cells.nRows, cells.nColumns)

        expected = {
            (0, 1): "产品 Product",
            (3, 1): "Tavrix 控制中心",
            (3, 4): "2028/3/3",
            (8, 5): "已过期",
            (40, 0): "40",
        }
        for (row, column), text in expected.items():
            cell = cells.getAccessibleAt(row, column)
            print(f"cell ({row}, {column}): {cell.name!r} role {cell.getRoleName()}")
            assert cell.name == text, (row, column, cell.name)
        assert cells.getAccessibleAt(0, 3).getRole() == pyatspi.ROLE_TABLE_COLUMN_HEADER
        assert cells.getAccessibleAt(3, 0).getRole() == pyatspi.ROLE_TABLE_ROW_HEADER
        assert cells.getAccessibleAt(3, 2).getRole() == pyatspi.ROLE_TABLE_CELL

        found = pyatspi.findDescendant(table, lambda a: a.name == "Shanghai Digital Ltd.")
        assert found is not None, "a cell is found by its text"
        index = found.getIndexInParent()
        print(f"found 'Shanghai Digital Ltd.' at row {cells.getRowAtIndex(index)}, "
              f"column {cells.getColumnAtIndex(index)}")
        assert (cells.getRowAtIndex(index), cells.getColumnAtIndex(index)) == (2, 6)
        assert cells.getAccessibleAt(5, 3).getState().contains(pyatspi.STATE_SELECTED)
        assert not cells.getAccessibleAt(4, 3).getState().contains(pyatspi.STATE_SELECTED)
        print("ok")
    finally:
        demo.terminate()
        demo.wait(10)


if __name__ == "__main__":
    main()
