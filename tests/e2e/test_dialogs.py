"""Open and Save as through the system's own file dialogs, typed into as a user does."""

import unittest

from journey import ARTIFACTS, Journey, wait_for_or_none
from app_home import wait_for
import x11

OPEN_TITLE = "Open Markdown File"
SAVE_TITLE = "Save Markdown File"


class FileDialogs(Journey):
    def dialog(self, title: str) -> int:
        return wait_for(lambda: x11.visible_windows(title), what=f'the dialog "{title}"')[0]

    def dialog_closed(self, title: str) -> None:
        wait_for(lambda: not x11.visible_windows(title), what=f'the dialog "{title}" to close')

    def save_as_typing(self, app, name: str) -> int:
        """Opens Save as, types name over the proposed one and presses Enter; returns the dialog."""
        app.click('.rail button[aria-label="Save as"]')
        dialog = self.dialog(SAVE_TITLE)
        x11.press(dialog, "ctrl+a")
        x11.type_text(dialog, name)
        x11.press(dialog, "Return")
        return dialog

    def question(self, app, dialog: int) -> int | None:
        """The dialog the program opened over the file dialog (the overwrite question), or
        None when none came within a few seconds."""
        def other():
            return [w for w in x11.visible_dialogs_of(app.process.pid) if w != dialog]
        found = wait_for_or_none(other, 5)
        return found[0] if found else None

    def test_open_and_save_as_take_the_typed_path(self):
        first = self.home.write("first.md", "# First\n")
        other = self.home.write("folder/other.md", "# Other\n\nfrom the dialog\n")
        app = self.start_and_settle(str(first), notice="Opened first.md")

        app.click('.rail button[aria-label="Open"]')
        dialog = self.dialog(OPEN_TITLE)
        # Typing a path opens the dialog's location entry.
        x11.press(dialog, "ctrl+l")
        x11.type_text(dialog, str(other))
        # GTK 4.18's location entry completes a folder's name inline while the path is being
        # typed, and keys typed fast leave the completed rest after the caret: cleared as the
        # user would clear it.
        x11.press(dialog, "shift+End")
        x11.press(dialog, "Delete")
        x11.press(dialog, "Return")
        self.dialog_closed(OPEN_TITLE)
        app.page.wait(app.page.notice, "Opened other.md")
        self.assertEqual(app.page.editor_text(), "# Other\n\nfrom the dialog\n")

        app.type_into_editor("more")
        # The dialog itself refuses a folder that does not exist, so the folder is made first.
        (self.home.files / "copies").mkdir()
        copy = self.home.files / "copies" / "copy"
        app.click('.rail button[aria-label="Save as"]')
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
                app.click(f'.rail button[aria-label="{button}"]')
                x11.press(self.dialog(title), "Escape")
                self.dialog_closed(title)
                app.page.wait(app.page.notice, "Autosaved first.md", timeout=2)
                self.assertEqual(app.page.title(), "first.md")
                self.assertEqual(app.page.editor_text(), "# First\ntyped")
                self.assertEqual(app.page.state(), "Saved")
        self.assertEqual(sorted(self.home.files.rglob("*")), files_before)
        self.assertEqual(first.read_bytes(), b"# First\ntyped")

    def test_the_overwrite_question_is_about_the_name_that_will_be_written(self):
        first = self.home.write("first.md", "# First\n")
        notes = self.home.write("notes.md", "# Old notes\n")
        other = self.home.write("other", "not Markdown\n")
        app = self.start_and_settle(str(first), notice="Opened first.md")
        app.type_into_editor("new")

        with self.subTest("notes where notes.md exists, answered Cancel"):
            dialog = self.save_as_typing(app, "notes")
            question = self.question(app, dialog)
            self.assertIsNotNone(question, "notes.md was about to be replaced without a question")
            ARTIFACTS.mkdir(parents=True, exist_ok=True)
            x11.settled_screenshot(question, ARTIFACTS / "overwrite-question.png")
            x11.press(question, "Escape")
            # Back in the dialog, which now holds the completed name; leaving it writes nothing.
            wait_for(lambda: not self.question(app, dialog), what="the question to close")
            self.assertEqual(x11.visible_windows(SAVE_TITLE), [dialog])
            x11.settled_screenshot(dialog, ARTIFACTS / "save-dialog-after-cancel.png")
            x11.press(dialog, "Escape")
            self.dialog_closed(SAVE_TITLE)
            self.assertEqual(notes.read_bytes(), b"# Old notes\n")
            self.assertEqual(app.page.title(), "first.md")

        with self.subTest("notes where notes.md exists, answered Replace"):
            dialog = self.save_as_typing(app, "notes")
            question = self.question(app, dialog)
            self.assertIsNotNone(question)
            x11.press(question, "Return")
            self.dialog_closed(SAVE_TITLE)
            app.page.wait(app.page.notice, "Saved notes.md")
            self.assertEqual(notes.read_bytes(), b"# First\nnew")

        with self.subTest("other where other exists and other.md does not"):
            # Nothing named other.md would be replaced, so nothing is asked.
            dialog = self.save_as_typing(app, "other")
            self.dialog_closed(SAVE_TITLE)
            app.page.wait(app.page.notice, "Saved other.md")
            self.assertEqual((self.home.files / "other.md").read_bytes(), b"# First\nnew")
            self.assertEqual(other.read_bytes(), b"not Markdown\n")

        with self.subTest("the name of a folder opens the folder"):
            (self.home.files / "drafts").mkdir()
            dialog = self.save_as_typing(app, "drafts")
            self.assertIsNone(self.question(app, dialog))
            x11.type_text(dialog, "inside")
            x11.press(dialog, "Return")
            self.dialog_closed(SAVE_TITLE)
            app.page.wait(app.page.notice, "Saved inside.md")
            self.assertEqual((self.home.files / "drafts" / "inside.md").read_bytes(), b"# First\nnew")


if __name__ == "__main__":
    unittest.main()
