"""The files the package installs beside the programs: the manual pages render without a warning
and describe every option the inspector accepts, the desktop entry and the AppStream metainfo pass
their validators and carry the project's version, and the bash completion offers the inspector's
options and key files."""
import glob
import os
import re
import shutil
import subprocess
import tempfile
import unittest

INFO = os.environ["CLAVORA_INFO_BINARY"]
VIEWER = os.environ["CLAVORA_BINARY"]
SOURCE = os.environ["CLAVORA_SOURCE_DIR"]
BUILT = os.environ["CLAVORA_PACKAGING_DIR"]
COMPLETION = os.path.join(SOURCE, "packaging", "clavora-info.bash-completion")


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


def page(name):
    return os.path.join(BUILT, "man", name)


class ManualPages(unittest.TestCase):
    def test_both_pages_render_without_warnings(self):
        for name in ("clavora.1", "clavora-info.1"):
            lint = run("mandoc", "-T", "lint", page(name))
            self.assertEqual(lint.stdout + lint.stderr, "", name)
            shown = run("man", "--warnings", "-l", page(name),
                        env=dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8"))
            self.assertEqual((shown.returncode, shown.stderr), (0, ""), name)
            with open(page(name)) as text:
                self.assertIn('"Clavora %s"' % self.version(), text.read(), name)

    def test_every_option_of_the_programs_is_described(self):
        usage = run(INFO, "--help").stdout
        options = sorted(set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", usage)))
        self.assertIn("--json", options)
        with open(page("clavora-info.1")) as text:
            described = text.read()
        for option in options:
            escaped = re.escape(option.replace("-", "\\-"))
            self.assertTrue(re.search(r"(?m)^\.(B|BI|BR) (.* )?%s( |$)" % escaped, described),
                            "clavora-info(1) describes no option " + option)
        with open(page("clavora.1")) as text:
            self.assertIn(".B \\-\\-version\n", text.read())

    def version(self):
        return run(INFO, "--version").stdout.split()[-1]


class DesktopFiles(unittest.TestCase):
    def test_desktop_entry_and_metainfo_pass_their_validators(self):
        entry = run("desktop-file-validate", os.path.join(SOURCE, "packaging", "clavora.desktop"))
        self.assertEqual((entry.returncode, entry.stdout + entry.stderr), (0, ""))
        metainfo = glob.glob(os.path.join(BUILT, "*.metainfo.xml"))
        self.assertEqual(len(metainfo), 1, metainfo)
        valid = run("appstreamcli", "validate", "--no-net", metainfo[0])
        self.assertEqual(valid.returncode, 0, valid.stdout + valid.stderr)
        with open(metainfo[0]) as text:
            content = text.read()
        version = run(INFO, "--version").stdout.split()[-1]
        self.assertIn('<release version="%s"' % version, content)
        for kind in ("application/x-znkeyfile", "application/x-znpalmkeyfile"):
            self.assertIn("<mediatype>%s</mediatype>" % kind, content)
        self.assertIn('xml:lang="zh_CN"', content)

    def test_both_programs_tell_one_version(self):
        # The viewer answers without a display and without looking for a running viewer.
        env = {key: value for key, value in os.environ.items() if key != "DISPLAY"}
        env["QT_QPA_PLATFORM"] = "xcb"
        version = run(INFO, "--version").stdout.split()[-1]
        self.assertRegex(version, r"^\d+\.\d+\.\d+$")
        shown = run(VIEWER, "--version", env=env, timeout=10)
        self.assertEqual((shown.returncode, shown.stdout), (0, "clavora %s\n" % version))


class Completion(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="clavora-completion-")
        self.addCleanup(shutil.rmtree, self.folder)
        for name in ("a.key", "B.PDB", "c.txt", "card.pdf", "Card.PNG", "t.cdl", "my key.key"):
            open(os.path.join(self.folder, name), "w").close()
        os.mkdir(os.path.join(self.folder, "sub"))
        # The installed name of the inspector is what the completion asks for its options.
        bin_folder = os.path.join(self.folder, "bin")
        os.mkdir(bin_folder)
        os.symlink(INFO, os.path.join(bin_folder, "clavora-info"))
        self.env = dict(os.environ, PATH=bin_folder + ":" + os.environ["PATH"])

    def offered(self, *words):
        script = ('source "%s"; COMP_WORDS=(clavora-info %s); COMP_CWORD=%d; _clavora_info; '
                  'printf "%%s\\n" "${COMPREPLY[@]}"'
                  % (COMPLETION, " ".join("'%s'" % word for word in words), len(words)))
        result = run("bash", "-c", script, cwd=self.folder, env=self.env)
        self.assertEqual(result.stderr, "")
        return sorted(line for line in result.stdout.split("\n") if line)

    def test_options_and_files_by_place(self):
        cases = [
            (["--js"], ["--json"]),
            (["--te"], ["--template"]),
            ([""], ["B.PDB", "a.key", "bin", "my key.key", "sub"]),
            (["--json", "a"], ["a.key"]),
            (["--card", ""], ["Card.PNG", "bin", "card.pdf", "sub"]),
            (["--template", ""], ["bin", "sub", "t.cdl"]),
            (["--", "--j"], []),
        ]
        for words, expected in cases:
            self.assertEqual(self.offered(*words), expected, words)


if __name__ == "__main__":
    unittest.main()
