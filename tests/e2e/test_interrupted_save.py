"""A save killed in the middle leaves the file whole: the real program, killed with SIGKILL
while it writes a hard-linked file in place, and its next start."""

import os
import unittest

from journey import ARTIFACTS, Journey, wait_for
import x11


class InterruptedSave(Journey):
    def test_a_kill_during_an_in_place_save_leaves_the_old_text_whole_and_the_next_start_says_so(self):
        older = "# Notes\n\n" + "".join(f"line {n:04} of the earlier version\n" for n in range(50))
        notes = self.home.write("notes.md", older)
        # A second name makes every save of this file a write in place.
        os.link(notes, self.home.files / "other-name.md")
        # Holds each save between writing the new text and cutting the file to its length.
        app = self.start(str(notes), notice="Opened notes.md",
                         QUILLION_TEST_PAUSE_SAVE_AT="written-in-place")
        app.key("ctrl+a")
        x11.type_text(app.window, "short new text")

        def half_written():
            data = notes.read_bytes()
            return data != older.encode() and len(data) == len(older.encode())
        wait_for(half_written, 30, interval=0.05, what="the save to have written over the old text")
        self.assertIn(b"of the earlier version", notes.read_bytes())
        app.process.kill()  # SIGKILL, as a crash or kill -9
        app.process.wait()

        again = self.start(str(notes))
        again.page.wait(lambda: "was put back" in (again.page.notice() or ""), True, timeout=30)
        self.assertEqual(notes.read_text(), older)
        self.assertEqual((self.home.files / "other-name.md").read_text(), older)
        self.assertEqual(again.page.editor_text(), older)
        self.assertEqual(sorted(path.name for path in self.home.files.iterdir()),
                         ["notes.md", "other-name.md"])
        self.assertIn(f"Quillion was stopped in the middle of saving {notes}", again.page.notice())
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        x11.settled_screenshot(again.window, ARTIFACTS / "after-a-kill-mid-save.png")
        self.assertEqual(again.close(), 0)


if __name__ == "__main__":
    unittest.main()
