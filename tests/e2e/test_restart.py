"""What the page keeps between runs: the draft of a document without a file, the theme and
the recent files."""

import unittest

from journey import Journey


class Restart(Journey):
    def test_the_draft_theme_and_recent_files_come_back(self):
        notes = self.home.write("notes.md", "# Notes\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        self.assertEqual(app.close(), 0)

        app = self.start_and_settle(notice="Draft autosaved locally")
        self.assertEqual(app.page.title(), "Untitled.md")
        self.assertEqual(app.page.theme(), "light")
        app.click('button[title="Toggle theme"]')
        app.page.wait(app.page.theme, "dark")
        app.type_into_editor("\nA thought worth keeping")
        typed = app.page.editor_text()
        app.page.wait(lambda: app.page.stored("quillion-draft")["content"], typed)
        self.assertEqual(app.close(), 0)

        # The close kept the draft's text in a recovered file too, and the start says so
        # over "Restored autosaved draft".
        app = self.start()
        app.page.wait(app.page.editor_text, typed)
        self.assertEqual(app.page.title(), "Untitled.md")
        self.assertEqual(app.page.theme(), "dark")
        self.assertEqual(app.page.recent_files(), [str(notes)])


if __name__ == "__main__":
    unittest.main()
