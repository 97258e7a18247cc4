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


# The same number of bytes, stamped with the very modification time the file had: as a
# program that writes within the same tick of the clock as the autosave before it.
SAME_SIZE_SAME_INSTANT = {
    "by a rename": "import os, sys; path, text = sys.argv[1], sys.argv[2]; "
                   "before = os.stat(path); open(path + '.tmp', 'w').write(text); "
                   "os.utime(path + '.tmp', ns=(before.st_atime_ns, before.st_mtime_ns)); "
                   "os.replace(path + '.tmp', path)",
    "in place": "import os, sys; path, text = sys.argv[1], sys.argv[2]; "
                "before = os.stat(path); f = open(path, 'r+'); f.write(text); f.close(); "
                "os.utime(path, ns=(before.st_atime_ns, before.st_mtime_ns))",
}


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

    def same_size_same_instant(self, how: str):
        notes = self.home.write("notes.md", "# Notes\nteh cat\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        app.type_into_editor("!")
        self.wait_for_file(notes, b"# Notes\nteh cat\n!")
        app.page.wait(app.page.notice, "Autosaved notes.md")

        # Typed just before the other program writes: this autosave comes right after it.
        app.type_into_editor("?")
        subprocess.run([sys.executable, "-c", SAME_SIZE_SAME_INSTANT[how], str(notes),
                        "# Notes\nthe cat\n!"], check=True)
        app.page.wait(app.page.notice, "notes.md changed on disk — autosave is paused. "
                                        "Save to keep your version, or reopen the file to take the other")
        time.sleep(AUTOSAVE_DELAY * 2)
        self.assertEqual(notes.read_bytes(), b"# Notes\nthe cat\n!")
        self.assertEqual(app.page.state(), "Unsaved changes")
        self.assertEqual(app.page.editor_text(), "# Notes\nteh cat\n!?")
        self.assertEqual(app.close(), 0)
        self.assertEqual(notes.read_bytes(), b"# Notes\nthe cat\n!")

    def test_a_same_size_rewrite_by_rename_in_the_autosaves_instant_is_not_written_over(self):
        self.same_size_same_instant("by a rename")

    def test_a_same_size_write_in_place_in_the_autosaves_instant_is_not_written_over(self):
        self.same_size_same_instant("in place")


if __name__ == "__main__":
    unittest.main()
