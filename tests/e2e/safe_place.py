"""Folders from which the viewer may register itself with the desktop: the folder and every folder
above it belong to root or to this user and can be written by neither group nor others. A build
under /tmp (sticky, but world-writable) is not such a place, so the tests that check the
registration run the viewer from a copy in a safe folder."""
import os
import pwd
import stat
import tempfile


def is_safe(path):
    path = os.path.realpath(path)
    while True:
        info = os.lstat(path)
        if info.st_uid not in (0, os.getuid()) or info.st_mode & (stat.S_IWGRP | stat.S_IWOTH):
            return False
        parent = os.path.dirname(path)
        if parent == path:
            return True
        path = parent


def safe_temporary_folder():
    """A new private folder in a safe place (the build tree when it is one, else the user's own
    home), or None when there is none; the caller removes it."""
    candidates = [os.path.join(os.environ["CLAVORA_BUILD_DIR"], "test-home"),
                  pwd.getpwuid(os.getuid()).pw_dir]
    for base in candidates:
        if os.path.isdir(base) and is_safe(base):
            return tempfile.mkdtemp(prefix="clavora-safe-", dir=base)
    return None
