"""A file named on the command line: opened, typed into, autosaved, saved, undone and redone."""

import time
import unittest

from journey import AUTOSAVE_DELAY, Journey


class FileOnTheCommandLine(Journey):
    def test_opens_with_its_name_notice_and_preview(self):
        notes = self.home.write("notes.md", "# Shopping\n\nBuy *fresh* bread.\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")

        self.assertEqual(app.page.title(), "notes.md")
        self.assertEqual(app.page.state(), "Saved")
        self.assertEqual(app.page.editor_text(), "# Shopping\n\nBuy *fresh* bread.\n")
        self.assertEqual(app.page.preview_html().strip(),
                         "<h1 dir=\"auto\">Shopping</h1>\n<p dir=\"auto\">Buy <em>fresh</em> bread.</p>")

    def test_typing_is_autosaved_a_moment_after_the_last_key(self):
        notes = self.home.write("notes.md", "# Notes\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")

        app.type_into_editor("Typed here")
        last_key = time.monotonic()
        self.assertEqual(app.page.state(), "Unsaved changes")
        written = self.wait_for_file(notes, b"# Notes\nTyped here")
        # Written no sooner than the delay allows: an earlier write would mean every key saves.
        self.assertGreater(written - last_key, AUTOSAVE_DELAY - 0.2)
        app.page.wait(app.page.notice, "Autosaved notes.md")
        self.assertEqual(app.page.state(), "Saved")
        self.assertEqual(app.close(), 0)

    def test_ctrl_s_saves_and_ctrl_z_ctrl_y_step_through_the_history(self):
        notes = self.home.write("notes.md", "start\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        # Two keys apart by more than a pause: each is a step of its own.
        app.type_into_editor("a")
        time.sleep(0.7)
        app.type_into_editor("b")

        steps = [("ctrl+z", "start\na"), ("ctrl+z", "start\n"), ("ctrl+z", "start\n"),
                 ("ctrl+y", "start\na"), ("ctrl+y", "start\nab"), ("ctrl+y", "start\nab")]
        for key, expected in steps:
            app.key(key)
            app.page.wait(app.page.editor_text, expected)

        app.type_into_editor("c")
        app.key("ctrl+s")
        app.page.wait(app.page.notice, "Saved notes.md")
        self.assertEqual(notes.read_bytes(), b"start\nabc")
        self.assertEqual(app.page.state(), "Saved")
        # A save keeps the history: undo takes back what was typed before it.
        app.key("ctrl+z")
        app.page.wait(app.page.editor_text, "start\nab")


if __name__ == "__main__":
    unittest.main()
