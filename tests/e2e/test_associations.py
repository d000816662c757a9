"""Registration with the desktop at start: the viewer makes itself the program for key files only
when it runs from a place nobody else can write to. A copy run from a world-writable folder (as a
build under /tmp is) registers nothing; the same program run from a private folder does. Read
back as a desktop reads it, with xdg-mime."""
import os
import shutil
import subprocess
import tempfile
import unittest

from offscreen_viewer import show_key_offscreen
from safe_place import safe_temporary_folder

CLAVORA = os.environ["CLAVORA_BINARY"]
KEY = os.path.join(os.environ["CLAVORA_SOURCE_DIR"], "samples", "full-tree.key")


class RegistrationPlace(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="clavora-associations-")
        self.addCleanup(shutil.rmtree, self.root, ignore_errors=True)
        home = os.path.join(self.root, "home")
        runtime = os.path.join(self.root, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                        XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                        XDG_CACHE_HOME=os.path.join(home, ".cache"), XDG_RUNTIME_DIR=runtime,
                        # No installed registration may stand in for the user's.
                        XDG_DATA_DIRS=os.path.join(self.root, "no-system-data"),
                        QT_QPA_PLATFORM="offscreen")

    def run_viewer_from(self, folder):
        """Copies the viewer into folder, runs it until it shows the sample key, and ends it."""
        program = os.path.join(folder, "clavora")
        shutil.copy2(CLAVORA, program)
        show_key_offscreen(self, program, KEY, self.env)

    def default_for_key_files(self):
        return subprocess.run(["xdg-mime", "query", "default", "application/x-znkeyfile"],
                              env=self.env, capture_output=True, text=True).stdout.strip()

    def test_a_viewer_in_a_world_writable_folder_registers_nothing(self):
        shared = os.path.join(self.root, "shared")
        os.mkdir(shared)
        os.chmod(shared, 0o1777)
        self.run_viewer_from(shared)
        self.assertEqual(self.default_for_key_files(), "")
        self.assertFalse(os.path.exists(os.path.join(self.env["XDG_DATA_HOME"], "applications",
                                                     "clavora.desktop")))

    def test_a_viewer_in_a_private_folder_registers_itself(self):
        private = safe_temporary_folder()
        if private is None:
            self.skipTest("neither the build tree nor the home folder is a safe place")
        self.addCleanup(shutil.rmtree, private, ignore_errors=True)
        self.run_viewer_from(private)
        self.assertEqual(self.default_for_key_files(), "clavora.desktop")
        with open(os.path.join(self.env["XDG_DATA_HOME"], "applications",
                               "clavora.desktop")) as entry:
            self.assertIn('Exec="%s" %%f\n' % os.path.join(private, "clavora"), entry.read())


if __name__ == "__main__":
    unittest.main()
