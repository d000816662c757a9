#!/usr/bin/python3
"""Runs a command on a desktop of its own: a private X server and a private session bus (through
which the accessibility bus starts on demand), both gone when the command ends.

    private_desktop.py COMMAND [ARGUMENT...]

The X server picks a free display number itself and reports it (-displayfd), so suites that run
side by side, or one right after another, never race for a display number or meet a server that
is still shutting down; only clients holding its cookie may connect. The server does not reset
when its last client leaves: a program started in that moment would find no display."""
import os
import secrets
import subprocess
import sys
import tempfile

SCREEN = "1280x1024x24"


def main(command):
    with tempfile.TemporaryDirectory(prefix="clavora-desktop-") as folder:
        cookie = secrets.token_hex(16)
        server_auth = os.path.join(folder, "server.auth")
        client_auth = os.path.join(folder, "client.auth")
        for auth in (server_auth, client_auth):
            open(auth, "w").close()
        # The server loads every cookie of its file whatever display the entry names.
        subprocess.run(["xauth", "-f", server_auth, "add", ":0", "MIT-MAGIC-COOKIE-1", cookie],
                       check=True)
        read_end, write_end = os.pipe()
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-auth", server_auth, "-nolisten", "tcp",
             "-noreset", "-screen", "0", SCREEN], pass_fds=[write_end], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as report:
            number = report.readline().strip()
        if not number:
            sys.exit("the private X server did not start (status %s)" % server.wait())
        try:
            display = ":" + number
            subprocess.run(["xauth", "-f", client_auth, "add", display, "MIT-MAGIC-COOKIE-1",
                            cookie], check=True)
            env = dict(os.environ, DISPLAY=display, XAUTHORITY=client_auth)
            env.pop("WAYLAND_DISPLAY", None)
            return subprocess.run(["dbus-run-session", "--", *command], env=env).returncode
        finally:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
