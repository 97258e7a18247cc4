"""The window as the desktop sees it: its title names the document and marks words not yet
on disk."""

import unittest

from journey import Journey, wait_for
import x11


class TheWindow(Journey):
    def wait_for_title(self, app, expected: str) -> None:
        seen = []

        def shown():
            seen[:] = [x11.title(app.window)]
            return seen[0] == expected
        try:
            wait_for(shown, 20, interval=0.05)
        except AssertionError:
            raise AssertionError(f"the window's title stayed {seen[0]!r}, not {expected!r}") from None

    def test_the_title_names_the_file_and_marks_words_until_the_autosave_writes_them(self):
        notes = self.home.write("notes.md", "# Notes\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        self.wait_for_title(app, "notes.md — Quillion")

        app.type_into_editor("More")
        self.wait_for_title(app, "• notes.md — Quillion")
        self.wait_for_file(notes, b"# Notes\nMore")
        self.wait_for_title(app, "notes.md — Quillion")

    def test_a_document_without_a_file_is_untitled(self):
        app = self.start_and_settle(notice="Draft autosaved locally")
        self.wait_for_title(app, "Untitled — Quillion")
        app.type_into_editor("An idea")
        self.wait_for_title(app, "• Untitled — Quillion")


if __name__ == "__main__":
    unittest.main()
