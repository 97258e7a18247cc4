"""Another program rewrites the open file: neither its version nor what the user types is
lost. A file without unsaved edits is read again; one with edits is no longer autosaved,
and closing the window puts the edits in a new file beside it."""

import re
import subprocess
import sys
import time
import unittest

from journey import ARTIFACTS, AUTOSAVE_DELAY, Journey
import x11

# How most editors, sync clients and git write a file: a new file renamed over the old one.
REWRITE = ("import os, sys; path, text = sys.argv[1], sys.argv[2]; "
           "open(path + '.tmp', 'w').write(text); os.replace(path + '.tmp', path)")


def rewrite_from_another_process(path, text: str) -> subprocess.Popen:
    return subprocess.Popen([sys.executable, "-c", REWRITE, str(path), text])


class OutsideChanges(Journey):
    def test_a_file_without_edits_is_read_again_and_typing_goes_on_from_there(self):
        notes = self.home.write("notes.md", "# Notes\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")

        rewrite_from_another_process(notes, "# Notes\nfrom the other program\n").wait()
        app.page.wait(app.page.notice, "Reloaded notes.md: it changed on disk")
        self.assertEqual(app.page.editor_text(), "# Notes\nfrom the other program\n")

        app.type_into_editor("and mine")
        self.wait_for_file(notes, b"# Notes\nfrom the other program\nand mine")
        self.assertEqual(app.close(), 0)

    def test_a_rewrite_while_the_user_types_keeps_both_versions(self):
        notes = self.home.write("notes.md", "# Notes\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")

        app.type_into_editor("first ")
        # The autosave of "first " is still waiting: the other program's version lands
        # while the user goes on typing.
        writer = rewrite_from_another_process(notes, "# Notes\ntheirs\n")
        x11.type_text(app.window, "words of mine")
        writer.wait()
        app.page.wait(app.page.notice, "notes.md changed on disk — autosave is paused. "
                                        "Save to keep your version, or reopen the file to take the other")
        app.page.wait(lambda: app.page.editor_text().endswith("first words of mine"), True, timeout=10)
        typed = app.page.editor_text()
        self.assertEqual(typed, "# Notes\nfirst words of mine")

        # Well past the autosave delay: the other version is still on disk.
        time.sleep(AUTOSAVE_DELAY * 2)
        self.assertEqual(notes.read_bytes(), b"# Notes\ntheirs\n")
        self.assertEqual(app.page.state(), "Unsaved changes")
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        x11.settled_screenshot(app.window, ARTIFACTS / "outside-change-paused.png")

        self.assertEqual(app.close(), 0)
        self.assertEqual(notes.read_bytes(), b"# Notes\ntheirs\n")
        beside = [path for path in self.home.files.iterdir() if path.name != "notes.md"]
        self.assertEqual(len(beside), 1, [path.name for path in self.home.files.iterdir()])
        self.assertRegex(beside[0].name, r"^notes \(edited here \d{4}-\d\d-\d\d \d{4}\)\.md$")
        stamp = re.search(r"(\d{4}-\d\d-\d\d \d{4})", beside[0].name).group(1)
        self.assertLessEqual(abs(time.mktime(time.strptime(stamp, "%Y-%m-%d %H%M")) - time.time()), 120)
        self.assertEqual(beside[0].read_text(), typed)


if __name__ == "__main__":
    unittest.main()
