"""Closing the window moments after typing keeps what was typed: the page writes what its
autosave was still waiting to write before the window goes."""

import unittest

from journey import Journey


class Closing(Journey):
    def test_words_typed_into_a_file_just_before_closing_are_on_disk(self):
        notes = self.home.write("notes.md", "# Notes\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        app.type_into_editor("last words")
        self.assertEqual(app.page.state(), "Unsaved changes")
        self.assertEqual(app.close(), 0)
        self.assertEqual(notes.read_bytes(), b"# Notes\nlast words")

    def test_words_typed_into_a_draft_just_before_closing_come_back(self):
        app = self.start_and_settle(notice="Draft autosaved locally")
        app.type_into_editor("\nlast words")
        typed = app.page.editor_text()
        self.assertEqual(app.close(), 0)

        app = self.start_and_settle(notice="Restored autosaved draft")
        self.assertEqual(app.page.editor_text(), typed)


if __name__ == "__main__":
    unittest.main()
