"""The Debian package: built from this build tree, installed on this machine with apt-get, used as
a user would use the installed programs, and purged again, leaving none of its files behind.

Installing needs root (CI runs as root on a machine of its own); elsewhere the suite is skipped.
A machine that already has clavora installed is left alone. The package is removed again even
when a check fails. CTest runs this suite alone (RUN_SERIAL): while the package is installed,
other tests must not meet its files in the system data folders."""
import glob
import os
import shutil
import subprocess
import tempfile
import unittest

from desktop import DesktopTest, SAMPLES, wait_for

BUILD = os.environ["CLAVORA_BUILD_DIR"]
INFO = os.environ["CLAVORA_INFO_BINARY"]
KEY = os.path.join(SAMPLES, "full-tree.key")
APT_ENV = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
# The system data folders as a desktop session sets them, whatever this run inherited.
SYSTEM_DATA_DIRS = "/usr/local/share:/usr/share"


# Every step has its own limit, well inside CTest's: a step that hangs fails the suite through
# Python, so the purge still runs (CTest's own timeout would kill the suite before it).
STEP_TIMEOUT = 120


def run(*command, env=None, timeout=STEP_TIMEOUT):
    return subprocess.run(command, capture_output=True, text=True, env=env, timeout=timeout)


def package_installed():
    status = run("dpkg-query", "-W", "-f=${Status}", "clavora").stdout
    return "install ok installed" in status


class DebianPackage(DesktopTest):
    @classmethod
    def setUpClass(cls):
        if os.geteuid() != 0:
            raise unittest.SkipTest("installing a package needs root")
        if package_installed():
            raise unittest.SkipTest("clavora is installed on this machine already; left alone")
        cls.folder = tempfile.mkdtemp(prefix="clavora-package-")
        cls.addClassCleanup(shutil.rmtree, cls.folder, ignore_errors=True)
        # cpack installs the build tree, which test.sh has built completely before the tests.
        made = run("cpack", "--config", os.path.join(BUILD, "CPackConfig.cmake"), "-B", cls.folder,
                   timeout=240)
        if made.returncode != 0:
            raise AssertionError("cpack failed:\n" + made.stdout + made.stderr)
        packages = glob.glob(os.path.join(cls.folder, "clavora_*_amd64.deb"))
        if len(packages) != 1:
            raise AssertionError("cpack made %s, not one clavora_*_amd64.deb" % packages)
        cls.package = packages[0]
        # From here on the machine changes: the purge runs whatever happens next.
        cls.addClassCleanup(cls.purge_and_check)
        installed = run("apt-get", "install", "-y", "--no-install-recommends", cls.package,
                        env=APT_ENV)
        if installed.returncode != 0:
            raise AssertionError("apt-get install failed:\n" + installed.stdout + installed.stderr)
        cls.files = [line for line in run("dpkg", "-L", "clavora").stdout.splitlines()
                     if os.path.isfile(line) or os.path.islink(line)]

    @classmethod
    def purge_and_check(cls):
        purged = run("apt-get", "purge", "-y", "clavora", env=APT_ENV)
        if purged.returncode != 0 or package_installed():
            raise AssertionError("apt-get purge failed:\n" + purged.stdout + purged.stderr)
        left = [path for path in getattr(cls, "files", []) if os.path.lexists(path)]
        if left:
            raise AssertionError("the purge left files of the package behind: %s" % left)
        if os.path.exists("/usr/share/doc/clavora"):
            raise AssertionError("the purge left /usr/share/doc/clavora behind")

    def setUp(self):
        super().setUp()
        self.env["XDG_DATA_DIRS"] = SYSTEM_DATA_DIRS

    def test_the_package_holds_everything_in_its_place(self):
        for path in ("/usr/bin/clavora", "/usr/bin/clavora-info",
                     "/usr/share/applications/clavora.desktop",
                     "/usr/share/mime/packages/clavora.xml",
                     "/usr/share/icons/hicolor/scalable/apps/clavora.svg",
                     "/usr/share/icons/hicolor/48x48/apps/clavora.png",
                     "/usr/share/man/man1/clavora.1.gz", "/usr/share/man/man1/clavora-info.1.gz",
                     "/usr/share/bash-completion/completions/clavora-info",
                     "/usr/share/doc/clavora/copyright",
                     "/usr/share/doc/clavora/examples/Clavora.cdl"):
            self.assertIn(path, self.files)
        self.assertTrue([path for path in self.files if path.startswith("/usr/share/metainfo/")
                         and path.endswith(".metainfo.xml")], "no AppStream metainfo installed")

    def test_lintian_finds_no_error_and_no_warning(self):
        checked = run("lintian", "--fail-on", "error,warning", self.package)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)

    def test_the_installed_programs_tell_the_build_version(self):
        version = run(INFO, "--version").stdout.split()[-1]
        for program in ("clavora", "clavora-info"):
            # No display: --version must answer before the viewer looks for one.
            env = dict(self.env)
            env.pop("DISPLAY", None)
            shown = run("/usr/bin/" + program, "--version", env=env)
            self.assertEqual((shown.returncode, shown.stdout), (0, program + " " + version + "\n"),
                             shown.stderr)

    def test_the_installed_inspector_reads_a_sample_key(self):
        shown = run("/usr/bin/clavora-info", KEY, env=self.env)
        self.assertEqual(shown.returncode, 0, shown.stderr)
        self.assertIn("0038-0A1B2C-0000C3D4", shown.stdout)

    def test_the_manual_and_the_completion_are_found(self):
        self.assertEqual(run("man", "-w", "clavora-info").stdout.strip(),
                         "/usr/share/man/man1/clavora-info.1.gz")
        offered = run("bash", "-c", "source /usr/share/bash-completion/completions/clavora-info; "
                      "COMP_WORDS=(clavora-info --js); COMP_CWORD=1; _clavora_info; "
                      "printf '%s\\n' \"${COMPREPLY[@]}\"", env=self.env).stdout.split()
        self.assertEqual(offered, ["--json"])

    def test_the_installed_viewer_opens_a_key_and_is_the_default_for_key_files(self):
        for kind in ("application/x-znkeyfile", "application/x-znpalmkeyfile"):
            default = run("xdg-mime", "query", "default", kind, env=self.env).stdout.strip()
            self.assertEqual(default, "clavora.desktop", kind)
        folder = self.key_folder(customer="full-tree.key")
        key = os.path.join(folder, "customer.key")
        viewer = self.start_viewer(key, program="/usr/bin/clavora")
        viewer.shows_key(key)
        # The installed entry serves this program: no copy for the user hides it (and its icon).
        user_entry = os.path.join(self.env["XDG_DATA_HOME"], "applications", "clavora.desktop")
        self.assertFalse(os.path.exists(user_entry), "the installed viewer wrote its own entry")
        wait_for(lambda: run("xdg-mime", "query", "default", "application/x-znkeyfile",
                             env=self.env).stdout.strip() == "clavora.desktop",
                 "the installed viewer is not the default for key files")


if __name__ == "__main__":
    unittest.main()
