"""The options as a terminal user meets them: the real program, with no display and no
session bus, so that a window it tried to open would fail the case."""

import os
import subprocess
import sys
import tempfile
import unittest

APP = os.environ.get("QUILLION_APP", "")


class Options(unittest.TestCase):
    def run_app(self, *args: str) -> subprocess.CompletedProcess:
        with tempfile.TemporaryDirectory() as home:
            env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home,
                   "XDG_DATA_HOME": os.path.join(home, "data"), "XDG_CACHE_HOME": os.path.join(home, "cache")}
            return subprocess.run([APP, *args], env=env, capture_output=True, text=True, timeout=30)

    def test_each_option_prints_and_exits_with_its_status(self):
        # (arguments, status, what standard output begins with, what standard error holds)
        cases = [
            (["--help"], 0, "Usage: quillion [FILE...]\n", ""),
            (["-h"], 0, "Usage: quillion [FILE...]\n", ""),
            (["notes.md", "--help"], 0, "Usage: quillion [FILE...]\n", ""),
            (["--version"], 0, "Quillion ", ""),
            (["--frobnicate"], 2, "", "quillion: unknown option --frobnicate\n"
                                      "Usage: quillion [FILE...] (quillion --help says more)\n"),
            (["notes.md", "-v"], 2, "", "quillion: unknown option -v\n"),
        ]
        for args, status, out, err in cases:
            with self.subTest(args=args):
                run = self.run_app(*args)
                self.assertEqual(run.returncode, status, run.stderr)
                self.assertTrue(run.stdout.startswith(out), run.stdout)
                if err:
                    self.assertTrue(run.stderr.startswith(err), run.stderr)
                else:
                    self.assertEqual(run.stderr, "")

    def test_help_names_every_option_and_the_autosave(self):
        help_text = self.run_app("--help").stdout
        for words in ("--help", "--version", "saved by itself"):
            self.assertIn(words, help_text)


if __name__ == "__main__":
    if not APP:
        sys.exit("QUILLION_APP must name the program under test")
    unittest.main()
