#!/usr/bin/python3
# The viewer started twice from a shell: the second start's key shows in the first window (read
# through AT-SPI from the key path field), the second process exits 0 without a window of its own,
# and a start without a path loads nothing. Prints how long each second start took.
#
#   xvfb-run -a dbus-run-session -- bash -c \
#     '/usr/libexec/at-spi-bus-launcher --launch-immediately & sleep 1; \
#      /usr/bin/python3 tests/e2e/second_start_handover.py .'
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

source = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
viewer = os.path.join(source, "build/app/clavora")
samples = os.path.join(source, "samples")
world = tempfile.mkdtemp(prefix="clavora-second-")
run = os.path.join(world, "run")
os.mkdir(run, 0o700)
env = dict(os.environ, HOME=world, XDG_CONFIG_HOME=world + "/config",
           XDG_CACHE_HOME=world + "/cache", XDG_DATA_HOME=world + "/data", XDG_RUNTIME_DIR=run,
           QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")


def key_path():
    """The text of the key path field of the window "ZN Clavora", or None."""
    for app in pyatspi.Registry.getDesktop(0):
        for window in app or []:
            if window is not None and window.name == "ZN Clavora":
                field = pyatspi.findDescendant(
                    window, lambda a: a is not None and a.name == "密钥文件路径")
                if field is not None:
                    return field.queryText().getText(0, -1)
    return None


def windows_of_others(pid):
    """Top-level windows titled "ZN Clavora" that belong to a process other than pid."""
    ids = subprocess.run(["xdotool", "search", "--name", "^ZN Clavora$"],
                         capture_output=True, text=True).stdout.split()
    owners = [subprocess.run(["xdotool", "getwindowpid", w], capture_output=True,
                             text=True).stdout.strip() for w in ids]
    return [w for w, owner in zip(ids, owners) if owner not in ("", str(pid))]


first = subprocess.Popen([viewer, os.path.join(samples, "legacy.key")], env=env)
deadline = time.time() + 20
while time.time() < deadline and "legacy.key" not in (key_path() or ""):
    time.sleep(0.2)
failures = 0
print("first shows:", key_path())
for attempt, name in enumerate(["full-tree.key", "znkf.key", "full-tree.key", "znkf.key"]):
    key = os.path.join(samples, name)
    start = time.monotonic()
    status = subprocess.run([viewer, '"' + key + '"'], env=env).returncode
    elapsed = (time.monotonic() - start) * 1000
    shown = key_path()
    ok = status == 0 and shown == key and elapsed < 1000
    failures += not ok
    print(f"second start {attempt}: exit {status} in {elapsed:.0f} ms; first shows {shown}")
status = subprocess.run([viewer], env=env).returncode
print("second start without a path: exit", status, "; first shows", key_path())
failures += status != 0 or key_path() != key
others = windows_of_others(first.pid)
print("windows of other processes:", others)
failures += bool(others)
first.terminate()
first.wait()
print("FAILED" if failures else "OK")
sys.exit(1 if failures else 0)
