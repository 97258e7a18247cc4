"""The editor takes the X11 primary selection as a text area does: a middle click pastes the
text selected last where it is clicked, as one step of the history. Keys typed always land:
Tab indents in the editor, and a button on the rail gives the editor the focus back."""

import unittest

from journey import ARTIFACTS, Journey
import x11


class EditorInput(Journey):
    def test_a_middle_click_pastes_the_selected_word_where_it_is_clicked(self):
        notes = self.home.write("notes.md", "alpha beta\ngamma\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        page = app.page

        def point_at(offset: int, past: int = 0) -> tuple[int, int]:
            """Where the character at offset is drawn, past pixels to its right."""
            box = page.run("document.querySelector('.editorPane .cm-content').cmTile.root.view"
                           f".coordsAtPos({offset})")
            return round(box["left"]) + past, round((box["top"] + box["bottom"]) / 2)

        def selection():
            return page.run("(() => { const { from, to } = document.querySelector('.editorPane .cm-content')"
                            ".cmTile.root.view.state.selection.main; return [from, to]; })()")

        # A click before "beta" and a shift-click after it select it, which makes it the
        # primary selection.
        x11.click(app.window, *point_at(6))
        page.wait(selection, [6, 6])
        x11.click(app.window, *point_at(10), modifier="shift")
        page.wait(selection, [6, 10])
        # Past the end of "gamma", so the paste lands at the end of that line.
        x11.click(app.window, *point_at(16, past=40), button=2)
        page.wait(page.editor_text, "alpha beta\ngammabeta\n")
        app.key("ctrl+z")
        page.wait(page.editor_text, "alpha beta\ngamma\n")

    def test_forty_tabs_then_letters_land_in_the_editor_and_so_does_a_space_after_save(self):
        notes = self.home.write("notes.md", "- item\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        page = app.page
        app.key("ctrl+End")
        for _ in range(40):
            app.key("Tab")
        x11.type_text(app.window, "abc")
        indented = "- item\n" + " " * 80 + "abc"
        page.wait(page.editor_text, indented)
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        x11.settled_screenshot(app.window, ARTIFACTS / "forty-tabs-then-letters.png")

        app.click('.rail button[aria-label="Save"]')
        self.wait_for_file(notes, indented.encode())
        page.wait(lambda: page.run("document.activeElement?.matches('.editorPane .cm-content')"), True)
        x11.type_text(app.window, " d")
        page.wait(page.editor_text, indented + " d")


if __name__ == "__main__":
    unittest.main()
