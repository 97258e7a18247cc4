"""A second launch hands its file to the window already open, and ends at once."""

import errno
import os
import unittest

from journey import TITLE, Journey
import x11


class SecondLaunch(Journey):
    def second_launch(self, *args: str) -> int:
        return self.home.launch(*args).wait(10)

    def test_another_file_opens_in_the_running_window(self):
        first = self.home.write("first.md", "# First\n")
        second = self.home.write("second.md", "# Second\n\nHanded over.\n")
        app = self.start_and_settle(str(first), notice="Opened first.md")

        self.assertEqual(self.second_launch(str(second)), 0)
        app.page.wait(app.page.notice, "Opened second.md")
        self.assertEqual(app.page.title(), "second.md")
        self.assertEqual(app.page.editor_text(), "# Second\n\nHanded over.\n")
        self.assertEqual(app.page.recent_files(), [str(second), str(first)])
        self.assertEqual(app.page.stored("quillion-recent"), [str(second), str(first)])
        self.assertEqual(x11.visible_windows_matching(TITLE), [app.window])
        self.assertIsNone(app.process.poll())

    def test_a_missing_file_shows_the_system_error_and_keeps_the_document(self):
        first = self.home.write("first.md", "# First\n")
        app = self.start_and_settle(str(first), notice="Opened first.md")
        app.type_into_editor("kept")
        app.page.wait(app.page.notice, "Autosaved first.md")

        missing = self.home.files / "missing.md"
        self.assertEqual(self.second_launch(str(missing)), 0)
        app.page.wait(app.page.notice, f"open {missing}: {os.strerror(errno.ENOENT)}")
        self.assertEqual(app.page.title(), "first.md")
        self.assertEqual(app.page.editor_text(), "# First\nkept")
        self.assertEqual(app.page.recent_files(), [str(first)])


if __name__ == "__main__":
    unittest.main()
