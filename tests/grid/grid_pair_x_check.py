#!/usr/bin/python3
"""The grid demo's two grids driven by real X input (xdotool) on a private X server: a selection
copied from the read-only grid and pasted into the editable one arrives cell for cell, typed text
lands in an editable cell, text dragged from one grid to the other is dropped there, and the
clipboard holds the grid's text format (tabs between cells, CR LF between rows, UTF-8), read
back with xclip; and a title tip comes and goes with the pointer and lets clicks through. Run on
an X server (tests/e2e/private_desktop.py) with the demo's path as the argument."""
import subprocess
import sys
import time

DEMO = sys.argv[1]
ROW_HEIGHT, NUMBER_WIDTH, COLUMN_WIDTH = 22, 40, 90
TARGET_LEFT = 420 + 8  # the editable grid's left edge in the window


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True)
    time.sleep(0.15)


def centre(grid_left, row, column):
    x = grid_left + NUMBER_WIDTH + (column - 1) * COLUMN_WIDTH + COLUMN_WIDTH // 2
    return x, row * ROW_HEIGHT + ROW_HEIGHT // 2


def click(grid_left, row, column, shift=False):
    x, y = centre(grid_left, row, column)
    xdotool("mousemove", x, y)
    if shift:
        xdotool("keydown", "shift", "click", 1, "keyup", "shift")
    else:
        xdotool("click", 1)


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], check=True,
                          capture_output=True).stdout.decode("utf-8")


def settled(read, wanted, seconds=5):
    """What read() returns once it returns `wanted`, or when time is up: a loaded X server
    delivers late, so a check waits for the answer instead of sleeping a guessed time."""
    deadline = time.monotonic() + seconds
    while True:
        got = read()
        if got == wanted or time.monotonic() > deadline:
            return got
        time.sleep(0.05)


SENTINEL = "(nothing copied yet)"


def put_sentinel():
    # xclip stays behind to own the selection until the next copy: keep it off our output.
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=SENTINEL.encode(),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)


def copied_text():
    """The clipboard once Ctrl+C has replaced the sentinel put there before it."""
    deadline = time.monotonic() + 5
    while (text := clipboard()) == SENTINEL and time.monotonic() < deadline:
        time.sleep(0.05)
    return text


def visible_windows():
    """The demo's windows on screen: its main window, and its title tip while one is shown."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "grid-demo"],
                           capture_output=True, text=True).stdout.split()
    return len(found)


def copy_span(grid_left, first, last):
    # A click on the focus cell would open its editor: start from a cell far away.
    click(grid_left, 12, 4)
    click(grid_left, *first)
    if last != first:
        click(grid_left, *last, shift=True)
    put_sentinel()
    xdotool("key", "ctrl+c")
    return copied_text()


def expect(what, got, wanted):
    if got != wanted:
        print(f"FAIL {what}: got {got!r}, wanted {wanted!r}")
        return False
    print(f"ok   {what}")
    return True


def main():
    demo = subprocess.Popen([DEMO, "--pair"])
    try:
        for _ in range(100):
            found = subprocess.run(["xdotool", "search", "--name", "Grid pair demo"],
                                   capture_output=True, text=True).stdout.split()
            if found:
                break
            time.sleep(0.1)
        else:
            print("FAIL the demo window never appeared")
            return 1
        time.sleep(0.5)
        ok = True

        copied = copy_span(0, (1, 1), (3, 3))
        ok &= expect("the clipboard holds tab- and CR LF-separated UTF-8 text", copied,
                     "北京 软件服务\t北京\t010-62000000\r\n"
                     "Shanghai Digital\t上海\t010-62001379\r\n"
                     "广州 网络安全\t广州\t010-62002758")

        click(TARGET_LEFT, 2, 1)
        xdotool("key", "ctrl+v")
        ok &= expect("pasted into the editable grid, cell for cell",
                     copy_span(TARGET_LEFT, (2, 1), (4, 3)), copied)

        click(TARGET_LEFT, 6, 2)
        xdotool("type", "--delay", "50", "typed in")
        xdotool("key", "Return")
        ok &= expect("typed text lands in the cell", copy_span(TARGET_LEFT, (6, 2), (6, 2)),
                     "typed in")

        click(TARGET_LEFT, 7, 2)
        # xdotool types a character the keyboard lacks by mapping a spare key to it for the
        # moment, and maps the key back after the delay: a program that reads the key after
        # that finds nothing on it. A long delay gives a loaded program time to read it.
        xdotool("type", "--delay", "400", "客户")
        xdotool("key", "Tab")
        ok &= expect("Chinese typed text lands, and Tab carries on to the next cell",
                     copy_span(TARGET_LEFT, (7, 2), (7, 3)), "客户\t ")

        # Drag two cells from the source grid onto the editable one: press on a selected cell
        # that is not the focus cell (a press on the focus cell would edit it).
        click(0, 5, 2)
        click(0, 5, 1, shift=True)
        x, y = centre(0, 5, 2)
        tx, ty = centre(TARGET_LEFT, 9, 3)
        xdotool("mousemove", x, y)
        xdotool("mousedown", 1)
        for step in range(1, 9):
            xdotool("mousemove", x + (tx - x) * step // 8, y + (ty - y) * step // 8)
        xdotool("mouseup", 1)
        time.sleep(0.3)
        ok &= expect("dragged cells drop into the editable grid",
                     copy_span(TARGET_LEFT, (9, 3), (9, 4)), "深圳 科技\t深圳")
        # The title tip over a clipped cell: shown while the pointer rests on the cell, gone when
        # it leaves, and a click on it selects the cell beneath.
        click(0, 12, 4)
        x, y = centre(0, 8, 1)
        xdotool("mousemove", x - 1, y - 1)
        xdotool("mousemove", x, y)
        ok &= expect("a title tip shows over a clipped text", settled(visible_windows, 2), 2)
        xdotool("mousemove", x, y + ROW_HEIGHT)
        ok &= expect("the tip goes when the pointer leaves the cell",
                     settled(visible_windows, 1), 1)
        xdotool("mousemove", x, y)
        ok &= expect("the tip shows again", settled(visible_windows, 2), 2)
        put_sentinel()
        xdotool("click", 1)
        xdotool("key", "ctrl+c")
        ok &= expect("a click on the tip reaches the grid", copied_text(), "Shanghai Digital")
        ok &= expect("and the tip is gone", settled(visible_windows, 1), 1)
        return 0 if ok else 1
    finally:
        demo.terminate()
        demo.wait(timeout=10)


sys.exit(main())
