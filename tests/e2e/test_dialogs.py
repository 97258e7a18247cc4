"""Open and Save as through the system's own file dialogs, typed into as a user does."""

import unittest

from journey import Journey
from app_home import wait_for
import x11

OPEN_TITLE = "Open Markdown File"
SAVE_TITLE = "Save Markdown File"


class FileDialogs(Journey):
    def dialog(self, title: str) -> int:
        return wait_for(lambda: x11.visible_windows(title), what=f'the dialog "{title}"')[0]

    def dialog_closed(self, title: str) -> None:
        wait_for(lambda: not x11.visible_windows(title), what=f'the dialog "{title}" to close')

    def test_open_and_save_as_take_the_typed_path(self):
        first = self.home.write("first.md", "# First\n")
        other = self.home.write("folder/other.md", "# Other\n\nfrom the dialog\n")
        app = self.start_and_settle(str(first), notice="Opened first.md")

        app.click('.rail button[title="Open"]')
        dialog = self.dialog(OPEN_TITLE)
        # Typing a path opens the dialog's location entry.
        x11.press(dialog, "ctrl+l")
        x11.type_text(dialog, str(other))
        x11.press(dialog, "Return")
        self.dialog_closed(OPEN_TITLE)
        app.page.wait(app.page.notice, "Opened other.md")
        self.assertEqual(app.page.editor_text(), "# Other\n\nfrom the dialog\n")

        app.type_into_editor("more")
        # The dialog itself refuses a folder that does not exist, so the folder is made first.
        (self.home.files / "copies").mkdir()
        copy = self.home.files / "copies" / "copy"
        app.click('.rail button[title="Save as"]')
        dialog = self.dialog(SAVE_TITLE)
        x11.press(dialog, "ctrl+a")
        x11.type_text(dialog, str(copy))
        x11.press(dialog, "Return")
        self.dialog_closed(SAVE_TITLE)
        # Without an extension the Markdown filter's own is added.
        app.page.wait(app.page.notice, "Saved copy.md")
        saved = copy.with_name("copy.md")
        self.assertEqual(saved.read_bytes(), b"# Other\n\nfrom the dialog\nmore")
        self.assertEqual(app.page.title(), "copy.md")
        self.assertEqual(app.page.recent_files(), [str(saved), str(other), str(first)])

    def test_escape_in_either_dialog_changes_nothing(self):
        first = self.home.write("first.md", "# First\n")
        app = self.start_and_settle(str(first), notice="Opened first.md")
        app.type_into_editor("typed")
        app.page.wait(app.page.notice, "Autosaved first.md")
        files_before = sorted(self.home.files.rglob("*"))

        for button, title in (("Open", OPEN_TITLE), ("Save as", SAVE_TITLE)):
            with self.subTest(title):
                app.click(f'.rail button[title="{button}"]')
                x11.press(self.dialog(title), "Escape")
                self.dialog_closed(title)
                app.page.wait(app.page.notice, "Autosaved first.md", timeout=2)
                self.assertEqual(app.page.title(), "first.md")
                self.assertEqual(app.page.editor_text(), "# First\ntyped")
                self.assertEqual(app.page.state(), "Saved")
        self.assertEqual(sorted(self.home.files.rglob("*")), files_before)
        self.assertEqual(first.read_bytes(), b"# First\ntyped")


if __name__ == "__main__":
    unittest.main()
