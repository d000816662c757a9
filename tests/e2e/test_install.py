"""Installation: `cmake --install` into a fresh prefix gives programs that run from there alone,
with the desktop entry, the MIME types, the icons and the example card template in their places."""
import filecmp
import json
import os
import shutil
import struct
import subprocess
import tempfile
import unittest

from offscreen_viewer import show_key_offscreen
from safe_place import is_safe, safe_temporary_folder

BUILD = os.environ["CLAVORA_BUILD_DIR"]
SAMPLES = os.path.join(os.environ["CLAVORA_SOURCE_DIR"], "samples")
KEY = os.path.join(SAMPLES, "full-tree.key")


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # In a safe place when there is one: the installed viewer registers itself only there.
        cls.root = safe_temporary_folder() or tempfile.mkdtemp(prefix="clavora-install-")
        cls.prefix = os.path.join(cls.root, "prefix")
        result = subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix],
                                capture_output=True, text=True)
        if result.returncode != 0:
            raise AssertionError("cmake --install failed:\n" + result.stdout + result.stderr)
        home = os.path.join(cls.root, "home")
        os.makedirs(os.path.join(cls.root, "runtime"), mode=0o700)
        cls.env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                       XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                       XDG_CACHE_HOME=os.path.join(home, ".cache"),
                       XDG_RUNTIME_DIR=os.path.join(cls.root, "runtime"),
                       # The user's registration is checked: no installed one stands in for it.
                       XDG_DATA_DIRS=os.path.join(cls.root, "no-system-data"),
                       QT_QPA_PLATFORM="offscreen")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def installed(self, *parts):
        return os.path.join(self.prefix, *parts)

    def info(self, *args):
        return subprocess.run([self.installed("bin", "clavora-info"), *args], env=self.env,
                              capture_output=True, text=True)

    def test_every_file_is_in_its_place(self):
        for path in ("bin/clavora", "bin/clavora-info",
                     "share/applications/clavora.desktop", "share/mime/packages/clavora.xml",
                     "share/icons/hicolor/scalable/apps/clavora.svg",
                     "share/icons/hicolor/48x48/apps/clavora.png",
                     "share/doc/clavora/examples/Clavora.cdl"):
            self.assertTrue(os.path.isfile(self.installed(path)), path + " is not installed")
        with open(self.installed("share/icons/hicolor/48x48/apps/clavora.png"), "rb") as icon:
            header = icon.read(24)
        self.assertEqual(header[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual(struct.unpack(">II", header[16:24]), (48, 48), "the 48 px icon's size")
        check = subprocess.run(["desktop-file-validate",
                                self.installed("share/applications/clavora.desktop")],
                               capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def test_the_installed_inspector_runs_and_the_example_template_stays_inactive(self):
        shown = self.info(KEY)
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertIn("0038-0A1B2C-0000C3D4", shown.stdout)
        # 39 rows: no card template is in effect after an installation ...
        plain = json.loads(self.info("--json", KEY).stdout)
        self.assertEqual(len(plain["rows"]), 39, "an installed example template took effect")
        # ... until the user puts one where the programs look.
        config = os.path.join(self.env["XDG_CONFIG_HOME"], "clavora")
        os.makedirs(config)
        shutil.copyfile(self.installed("share/doc/clavora/examples/Clavora.cdl"),
                        os.path.join(config, "Clavora.cdl"))
        try:
            with_template = json.loads(self.info("--json", KEY).stdout)
        finally:
            shutil.rmtree(config)
        self.assertEqual(len(with_template["rows"]), 42, "the template in the config folder")

    def test_the_installed_programs_need_nothing_from_the_build(self):
        for program in ("clavora", "clavora-info"):
            dynamic = subprocess.run(["readelf", "-d", self.installed("bin", program)],
                                     capture_output=True, text=True).stdout
            self.assertNotIn(BUILD, dynamic, program + " still looks into the build folder")
            libraries = subprocess.run(["ldd", self.installed("bin", program)],
                                       capture_output=True, text=True).stdout
            self.assertNotIn("not found", libraries)
            self.assertNotIn(BUILD, libraries)

    def test_the_installed_viewer_shows_a_key_and_registers_the_installed_types(self):
        if not is_safe(self.prefix):
            self.skipTest("neither the build tree nor the home folder is a safe place")
        show_key_offscreen(self, self.installed("bin", "clavora"), KEY, self.env)
        # What the viewer registers for the user at start is what the installation declares.
        written = os.path.join(self.env["XDG_DATA_HOME"], "mime", "packages", "clavora.xml")
        self.assertTrue(filecmp.cmp(written, self.installed("share/mime/packages/clavora.xml"),
                                    shallow=False),
                        "the installed MIME package differs from the one the viewer writes")
        # So is the desktop entry, icon included, but for the Exec line naming this program.
        with open(os.path.join(self.env["XDG_DATA_HOME"], "applications", "clavora.desktop")) as f:
            user_entry = f.read().splitlines()
        with open(self.installed("share/applications/clavora.desktop")) as f:
            installed_entry = f.read().splitlines()
        exec_line = 'Exec="%s" %%f' % self.installed("bin", "clavora")
        self.assertEqual(user_entry, [exec_line if line.startswith("Exec=") else line
                                      for line in installed_entry])
        self.assertTrue(filecmp.cmp(
            os.path.join(self.env["XDG_DATA_HOME"], "icons/hicolor/scalable/apps/clavora.svg"),
            self.installed("share/icons/hicolor/scalable/apps/clavora.svg"), shallow=False))


if __name__ == "__main__":
    unittest.main()
