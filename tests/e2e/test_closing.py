"""Closing the window moments after typing keeps what was typed: the page writes what its
autosave was still waiting to write before the window goes."""

import contextlib
import subprocess
import sys
import time
import unittest

from journey import Journey
import x11


@contextlib.contextmanager
def a_busy_processor():
    """One processor kept busy by a spinning process, as on a loaded machine: the page then
    takes each key in well after the next one was typed."""
    spinner = subprocess.Popen([sys.executable, "-c", "while True: pass"])
    try:
        yield
    finally:
        spinner.kill()
        spinner.wait()


class Closing(Journey):
    def test_words_typed_into_a_file_just_before_closing_are_on_disk(self):
        notes = self.home.write("notes.md", "# Notes\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        app.type_into_editor("last words")
        self.assertEqual(app.page.state(), "Unsaved changes")
        self.assertEqual(app.close(), 0)
        self.assertEqual(notes.read_bytes(), b"# Notes\nlast words")

    def test_keys_typed_right_up_to_the_close_are_all_on_disk(self):
        # The window closes while the page is still taking the last keys in: the keys typed
        # before the close must all arrive before the page writes.
        notes = self.home.write("notes.md", "# Notes\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        app.focus_editor()
        x11.press(app.window, "ctrl+End")
        with a_busy_processor():
            x11.type_text(app.window, "last words")  # a key every 25 ms
            time.sleep(0.3)
            self.assertEqual(app.close(), 0)
        self.assertEqual(notes.read_bytes(), b"# Notes\nlast words")

    def test_words_typed_into_a_draft_just_before_closing_come_back(self):
        app = self.start_and_settle(notice="Draft autosaved locally")
        app.type_into_editor("\nlast words")
        typed = app.page.editor_text()
        self.assertEqual(app.close(), 0)
        # Not only in the web view's storage: in a file of the data folder as well.
        recovered = list((self.home.data / "quillion" / "recovered").iterdir())
        self.assertEqual([p.read_text() for p in recovered], [typed])

        app = self.start()
        app.page.wait(app.page.editor_text, typed)


if __name__ == "__main__":
    unittest.main()
