"""The window as the desktop sees it and the keys people reach for: its title names the
document and marks words not yet on disk; Ctrl+Shift+S, Ctrl+W, Ctrl+Q, F1 and F6; the
command line's files and the recent list's."""

import unittest

from journey import ARTIFACTS, Journey, wait_for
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


    def test_ctrl_shift_s_opens_the_save_as_dialog(self):
        notes = self.home.write("notes.md", "# Notes\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        app.focus_editor()
        app.key("ctrl+shift+s")
        dialog = wait_for(lambda: x11.visible_windows("Save Markdown File"), what="the Save as dialog")[0]
        x11.press(dialog, "Escape")
        wait_for(lambda: not x11.visible_windows("Save Markdown File"), what="the Save as dialog to close")
        self.assertEqual(notes.read_bytes(), b"# Notes\n")

    def test_ctrl_w_and_ctrl_q_close_the_window_keeping_the_words_just_typed(self):
        for key in ("ctrl+w", "ctrl+q"):
            with self.subTest(key=key):
                notes = self.home.write("notes.md", "# Notes\n")
                app = self.start_and_settle(str(notes), notice="Opened notes.md")
                app.type_into_editor("last words")
                self.assertEqual(app.page.state(), "Unsaved changes")
                app.key(key)
                self.assertEqual(app.process.wait(15), 0)
                self.assertEqual(notes.read_bytes(), b"# Notes\nlast words")

    def test_f1_lists_the_shortcuts_and_escape_gives_the_editor_the_focus_back(self):
        notes = self.home.write("notes.md", "# Notes\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        app.focus_editor()
        app.key("F1")
        rows = ".shortcutList tr"
        app.page.wait(lambda: app.page.run(f"document.querySelectorAll({rows!r}).length > 10"), True)
        self.assertIn("Ctrl+Shift+S", app.page.text(".shortcutList table"))
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        x11.screenshot(app.window, ARTIFACTS / "shortcut-list.png")
        app.key("Escape")
        app.page.wait(lambda: app.page.run("document.querySelector('.shortcutList') === null"), True)
        app.page.wait(lambda: app.page.run("document.activeElement?.matches('.editorPane .cm-content')"), True)
        x11.type_text(app.window, "x")
        app.page.wait(lambda: "x" in (app.page.editor_text() or ""), True)


    def test_f6_and_shift_f6_move_the_focus_between_the_panes(self):
        notes = self.home.write("notes.md", "# Notes\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        app.focus_editor()
        pane = ("['rail', 'editorPane', 'previewPane']"
                ".find((name) => document.activeElement?.closest(`.${name}`)) ?? null")
        for key, expected in (("F6", "previewPane"), ("F6", "rail"), ("F6", "editorPane"), ("shift+F6", "rail")):
            app.key(key)
            app.page.wait(lambda: app.page.run(pane), expected)

    def test_a_file_that_is_not_markdown_is_named_on_the_terminal_then_in_the_window(self):
        text = self.home.write("notes.txt", "plain\n")
        why = "is not a Markdown file: Quillion opens files ending in .md, .markdown, .mdown or .mkd"
        app = self.start_and_settle(str(text), notice="Draft autosaved locally")
        self.assertIn(f"quillion: {text} {why}\n", self.home.errors_of(app.process))

        self.assertEqual(self.home.launch(str(text)).wait(10), 0)
        app.page.wait(app.page.notice, f"{text} {why}")


    def test_a_recent_file_deleted_since_says_so_and_leaves_the_list(self):
        gone = self.home.write("gone.md", "# Gone\n")
        kept = self.home.write("kept.md", "# Kept\n")
        app = self.start_and_settle(str(gone), notice="Opened gone.md")
        self.assertEqual(self.home.launch(str(kept)).wait(10), 0)
        app.page.wait(app.page.notice, "Opened kept.md")
        gone.unlink()

        app.click(f'.recentList button[title="{gone}"]')
        app.page.wait(app.page.notice, f"gone.md is no longer at {gone.parent}: it was moved or deleted")
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        x11.screenshot(app.window, ARTIFACTS / "recent-file-gone.png")
        app.click(".recentEntry.missing .forgetRecent")
        app.page.wait(app.page.recent_files, [str(kept)])
        self.assertEqual(app.page.stored("quillion-recent"), [str(kept)])


if __name__ == "__main__":
    unittest.main()
