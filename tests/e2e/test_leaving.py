"""Another document taking the window's place never takes the words typed into the one it
replaces: they are written to its file first, or kept beside it or in the recovered folder,
and the notice says where."""

import subprocess
import sys
import unittest

from journey import ARTIFACTS, Journey
import x11

# Another program's save: a new file renamed over the old one.
REWRITE = ("import os, sys; path, text = sys.argv[1], sys.argv[2]; "
           "open(path + '.tmp', 'w').write(text); os.replace(path + '.tmp', path)")


class Leaving(Journey):
    def recovered(self) -> list:
        folder = self.home.data / "quillion" / "recovered"
        return sorted(folder.iterdir()) if folder.exists() else []

    def test_a_recent_file_clicked_right_after_typing_leaves_the_words_in_their_file(self):
        first = self.home.write("a.md", "# A\n")
        second = self.home.write("b.md", "# B\n")
        app = self.start_and_settle(str(second), notice="Opened b.md")
        self.assertEqual(app.close(), 0)
        app = self.start_and_settle(str(first), notice="Opened a.md")

        # Clicked well within the autosave's delay after the last key.
        app.type_into_editor("last words")
        app.click(f'.recentList button[title="{second}"]')
        app.page.wait(app.page.title, "b.md")
        self.assertEqual(app.page.notice(), "Opened b.md")
        self.assertEqual(first.read_text(), "# A\nlast words")
        self.assertEqual(app.page.editor_text(), "# B\n")
        self.assertEqual(self.recovered(), [])

    def test_a_recent_file_clicked_while_autosave_is_paused_keeps_the_words_beside_the_file(self):
        first = self.home.write("a.md", "# A\n")
        second = self.home.write("b.md", "# B\n")
        app = self.start_and_settle(str(second), notice="Opened b.md")
        self.assertEqual(app.close(), 0)
        app = self.start_and_settle(str(first), notice="Opened a.md")

        app.type_into_editor("first ")
        subprocess.run([sys.executable, "-c", REWRITE, str(first), "# A\ntheirs\n"], check=True)
        x11.type_text(app.window, "words of mine")
        app.page.wait(lambda: "autosave is paused" in (app.page.notice() or ""), True)
        app.page.wait(lambda: app.page.editor_text().endswith("first words of mine"), True, timeout=10)
        typed = app.page.editor_text()

        app.click(f'.recentList button[title="{second}"]')
        app.page.wait(app.page.title, "b.md")
        self.assertEqual(first.read_text(), "# A\ntheirs\n")
        beside = [p for p in self.home.files.iterdir() if p.name.startswith("a (edited here ")]
        self.assertEqual([p.read_text() for p in beside], [typed])
        self.assertEqual(app.page.notice(),
                         f"Opened b.md · Kept your edits in {beside[0]} (the file changed on disk)")

    def test_a_second_launch_right_after_typing_leaves_the_words_in_their_file(self):
        first = self.home.write("a.md", "# A\n")
        second = self.home.write("b.md", "# B\n")
        app = self.start_and_settle(str(first), notice="Opened a.md")
        app.type_into_editor("last words")
        # As a file manager's "Open with" does, within the autosave's delay.
        self.assertEqual(self.home.launch(str(second)).wait(10), 0)
        app.page.wait(app.page.title, "b.md")
        self.assertEqual(first.read_text(), "# A\nlast words")
        self.assertEqual(app.page.notice(), "Opened b.md")

    def test_a_second_launch_keeps_edits_autosave_cannot_write_beside_their_file(self):
        original = b"# Caf\xe9 menu\n"
        first = self.write_bytes("latin1.md", original)
        second = self.home.write("b.md", "# B\n")
        app = self.start(str(first))
        app.page.wait(lambda: "autosave is off" in (app.page.notice() or ""), True)
        app.type_into_editor("my words")

        self.assertEqual(self.home.launch(str(second)).wait(10), 0)
        app.page.wait(app.page.title, "b.md")
        self.assertEqual(first.read_bytes(), original)
        beside = [p for p in self.home.files.iterdir() if p.name.startswith("latin1 (edited here ")]
        self.assertEqual(len(beside), 1, list(self.home.files.iterdir()))
        self.assertEqual(beside[0].read_bytes(), "# Caf\ufffd menu\nmy words".encode())
        self.assertEqual(app.page.notice(),
                         f"Opened b.md · Kept your edits in {beside[0]} (the file is not valid UTF-8)")
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        x11.settled_screenshot(app.window, ARTIFACTS / "kept-beside-notice.png")

    def test_ctrl_n_on_a_draft_keeps_it_in_the_recovered_folder(self):
        app = self.start_and_settle(notice="Draft autosaved locally")
        app.type_into_editor("\nan idea worth keeping")
        typed = app.page.editor_text()
        app.key("ctrl+n")
        app.page.wait(lambda: (app.page.notice() or "").startswith("New document"), True)
        fresh = app.page.editor_text()
        self.assertNotIn("an idea worth keeping", fresh)
        kept = self.recovered()
        self.assertEqual([p.read_text() for p in kept], [typed])
        notice = f"New document · Kept your edits in {kept[0]} (the document has no file)"
        self.assertEqual(app.page.notice(), notice)
        # Still there after the new document's first draft autosave.
        app.page.wait(lambda: (app.page.stored("quillion-draft") or {}).get("content"), fresh)
        self.assertEqual(app.page.notice(), notice)


if __name__ == "__main__":
    unittest.main()
