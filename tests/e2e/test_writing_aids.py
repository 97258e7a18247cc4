"""Writing in the real window with real keys: Enter goes on with a list and ends it on an
empty item, and undo takes back a word at a time, after a save and a Save as too."""

import unittest

from journey import Journey
from app_home import wait_for
import x11

SAVE_TITLE = "Save Markdown File"


class WritingAids(Journey):
    def test_enter_continues_a_list_renumbers_and_ends_on_an_empty_item(self):
        notes = self.home.write("notes.md", "1. Cast off\n2. Sail\n\n- Marlin")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        page = app.page
        app.key("ctrl+End")
        x11.type_text(app.window, "\nTuna\n\n\nDone")
        page.wait(page.editor_text, "1. Cast off\n2. Sail\n\n- Marlin\n- Tuna\n\nDone")
        app.key("ctrl+Home")
        app.key("End")
        x11.type_text(app.window, "\nRow")
        page.wait(page.editor_text, "1. Cast off\n2. Row\n3. Sail\n\n- Marlin\n- Tuna\n\nDone")

    def test_undo_after_a_save_and_a_save_as_takes_back_the_last_word(self):
        notes = self.home.write("notes.md", "Log:\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        page = app.page
        app.key("ctrl+End")
        x11.type_text(app.window, "Cast off now")
        page.wait(page.editor_text, "Log:\nCast off now")
        app.click('.rail button[aria-label="Save"]')
        self.wait_for_file(notes, b"Log:\nCast off now")
        app.key("ctrl+z")
        page.wait(page.editor_text, "Log:\nCast off ")

        copy = self.home.files / "copy.md"
        app.click('.rail button[aria-label="Save as"]')
        dialog = wait_for(lambda: x11.visible_windows(SAVE_TITLE), what="the save dialog")[0]
        x11.press(dialog, "ctrl+a")
        x11.type_text(dialog, str(copy))
        x11.press(dialog, "Return")
        self.wait_for_file(copy, b"Log:\nCast off ")
        page.wait(page.notice, "Saved copy.md")
        app.focus_editor()
        app.key("ctrl+z")
        page.wait(page.editor_text, "Log:\nCast ")
        app.key("ctrl+y")
        app.key("ctrl+y")
        page.wait(page.editor_text, "Log:\nCast off now")


if __name__ == "__main__":
    unittest.main()
