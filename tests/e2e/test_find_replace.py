"""Find and replace in a long document: typed into, searched, one match replaced and then
every match of a frequent word, each replace undone and redone as one step, autosaved; the
window with the search panel open kept as pictures in both themes."""

import re
import subprocess
import sys
import unittest
from pathlib import Path

from journey import ARTIFACTS, Journey, brightness
from app_home import wait_for
import x11

GENERATOR = Path(__file__).resolve().parents[2] / "bench" / "gen_docs.py"


class FindAndReplace(Journey):
    def test_type_find_replace_and_undo_across_a_replace_in_1_mb(self):
        subprocess.run([sys.executable, str(GENERATOR), str(self.home.files), "1m"], check=True)
        path = self.home.files / "1m.md"
        original = path.read_text()
        self.assertGreater(len(original), 1_000_000)
        app = self.start_and_settle(str(path), notice="Opened 1m.md")
        page = app.page
        # The editor alone: this journey is about the editor, and a long document's preview
        # would keep a loaded machine's page busy for many seconds after each change.
        app.click('.segmented button[title="Editor"]')
        page.wait(lambda: page.run("document.querySelector('.previewPane') === null"), True)

        def focused_field():
            return page.run("document.activeElement?.getAttribute('name') ?? null")

        def selection():
            return page.run("(() => { const { from, to } = document.querySelector('.editorPane .cm-content')"
                            ".cmTile.root.view.state.selection.main; return [from, to]; })()")

        # Typed at the end once the caret is seen there, as a user looks before typing.
        app.focus_editor()
        app.key("ctrl+End")
        page.wait(selection, [len(original), len(original)], timeout=30)
        x11.type_text(app.window, "\nzanzibar then zanzibar")
        typed = original + "\nzanzibar then zanzibar"
        page.wait(page.editor_text, typed, timeout=90)

        # Find: the caret is at the end, so the next match is the first of the two.
        app.key("ctrl+f")
        page.wait(focused_field, "search")
        x11.type_text(app.window, "zanzibar")
        app.key("Return")
        first = len(original) + 1
        page.wait(selection, [first, first + len("zanzibar")])

        # Replace the match found, then every whole word "preview" in the document.
        app.key("ctrl+h")
        page.wait(focused_field, "replace")
        x11.type_text(app.window, "zurich")
        app.key("Return")
        one_replaced = original + "\nzurich then zanzibar"
        page.wait(page.editor_text, one_replaced)

        self.fill_field(app, "search", "preview")
        self.fill_field(app, "replace", "PREVIEW")
        app.click(".cm-search input[name=word]")
        app.click(".cm-search button[name=replaceAll]")
        all_replaced = re.sub(r"\bpreview\b", "PREVIEW", one_replaced, flags=re.IGNORECASE)
        self.assertGreater(all_replaced.count("PREVIEW"), 1000)
        page.wait(page.editor_text, all_replaced, timeout=30)

        # Escape closes the panel and gives the text the keyboard back.
        app.key("Escape")
        page.wait(lambda: page.run("document.querySelector('.cm-search') === null"
                                   " && document.activeElement?.matches('.editorPane .cm-content')"), True)

        # Each replace is one step, in both directions.
        for key, expected in (("ctrl+z", one_replaced), ("ctrl+z", typed),
                              ("ctrl+y", one_replaced), ("ctrl+y", all_replaced)):
            app.key(key)
            page.wait(page.editor_text, expected, timeout=30)

        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        app.key("ctrl+h")
        page.wait(focused_field, "replace")
        # A point of the toolbar's empty band, drawn in the theme's colours.
        band = page.center(".toolbarGap")
        for theme, brighter_than, darker_than in (("light", 200, 256), ("dark", -1, 80)):
            with self.subTest(theme):
                if page.theme() != theme:
                    app.click('button[title="Toggle theme"]')
                    page.wait(page.theme, theme)
                page.run("document.activeElement?.blur()")
                shot = ARTIFACTS / f"quillion-find-{theme}.png"
                wait_for(lambda: x11.settled_screenshot(app.window, shot)
                         or brighter_than < brightness(x11.pixel(shot, *band)) < darker_than,
                         60, what=f"the window drawn in the {theme} theme")

        # What the window shows is what autosave writes to the file.
        self.wait_for_file(path, all_replaced.encode(), timeout=60)
        page.wait(page.state, "Saved", timeout=30)
        self.assertEqual(app.close(), 0)

    def fill_field(self, app, name: str, text: str) -> None:
        """Clicks into a field of the search panel, selects what it holds and types text."""
        app.click(f".cm-search input[name={name}]")
        app.key("ctrl+a")
        x11.type_text(app.window, text)
        app.page.wait(lambda: app.page.run(f"document.querySelector('.cm-search input[name={name}]').value"), text)


if __name__ == "__main__":
    unittest.main()
