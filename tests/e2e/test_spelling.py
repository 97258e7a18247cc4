"""Spell checking in the editor with the locale's dictionary (Debian's hunspell-en-us): a
misspelled word is underlined as it is typed, the preview beside it is never checked, and a
right-click on the word offers suggestions that replace it and "Add to dictionary"."""

import os
import subprocess
import time
import unittest
from unittest import mock

from journey import ARTIFACTS, Journey
from app_home import wait_for
import x11

TYPED = "Teh quikc browwn foxx"


def red_pixels(path, box: tuple[int, int, int, int]) -> int:
    """How many pixels inside box (left, top, right, bottom) are clearly red, as the checker's
    underline is; the editor's text and background are greys in either theme."""
    left, top, right, bottom = box
    text = subprocess.run(["convert", str(path), "-crop", f"{right - left}x{bottom - top}+{left}+{top}",
                           "-depth", "8", "txt:-"], capture_output=True, text=True, check=True).stdout
    count = 0
    for line in text.splitlines()[1:]:
        red, green, blue = (int(part) for part in line.split("(", 1)[1].split(")", 1)[0].split(",")[:3])
        count += red > green + 60 and red > blue + 60
    return count


class Spelling(Journey):
    def setUp(self):
        super().setUp()
        # The journey's own locale, whatever the machine's: American English.
        patch = mock.patch.dict(os.environ, {"LANG": "en_US.UTF-8"})
        patch.start()
        self.addCleanup(patch.stop)
        os.environ.pop("LANGUAGE", None)
        os.environ.pop("LC_ALL", None)

    def test_a_misspelled_word_is_underlined_and_its_menu_replaces_or_adds_it(self):
        notes = self.home.write("notes.md", "")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        page = app.page
        app.type_into_editor(TYPED)
        app.page.wait(lambda: page.text(".previewPane article p"), TYPED)
        # No blinking caret in the pictures.
        page.run("document.activeElement?.blur()")

        def box_of(start: int, end: int) -> tuple[int, int, int, int]:
            """The editor's characters start..end, with the few pixels below the line where
            the underline is drawn."""
            view = "document.querySelector('.editorPane .cm-content').cmTile.root.view"
            first = page.run(f"{view}.coordsAtPos({start}, 1)")
            last = page.run(f"{view}.coordsAtPos({end}, -1)")
            return (round(first["left"]), round(first["top"]), round(last["right"]),
                    round(last["bottom"]) + 3)

        def preview_box() -> tuple[int, int, int, int]:
            r = page.run("(() => { const r = document.querySelector('.previewPane article p')"
                         ".getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; })()")
            return round(r[0]), round(r[1]), round(r[2]), round(r[3]) + 3

        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        shot = ARTIFACTS / "spelling-marked.png"
        teh = box_of(0, 3)
        wait_for(lambda: x11.screenshot(app.window, shot) or red_pixels(shot, teh) > 5,
                 timeout=20, what="a red underline under the misspelled word")
        self.assertEqual(red_pixels(shot, preview_box()), 0, "the preview is checked too")

        # Elsewhere a right-click shows no menu: the page's own controls are the only ones.
        preview = preview_box()
        for name, point in (("the preview's misspelled text", (preview[0] + 20, (preview[1] + preview[3]) // 2)),
                            ("the editor below the text", (teh[0] + 100, teh[3] + 200))):
            x11.click(app.window, *point, button=3)
            time.sleep(1)
            self.assertEqual(x11.visible_menus_of(app.process.pid), [], f"a menu on {name}")

        # A right-click on "quikc" offers its suggestions, the first one chosen with Enter.
        quikc = box_of(4, 9)
        x11.click(app.window, (quikc[0] + quikc[2]) // 2, (quikc[1] + quikc[3] - 3) // 2, button=3)
        wait_for(lambda: x11.visible_menus_of(app.process.pid), timeout=10, what="the spelling menu")
        x11.settled_screenshot(0, ARTIFACTS / "spelling-menu.png", screen=True)
        app.key("Return")
        page.wait(page.editor_text, "Teh quick browwn foxx")
        wait_for(lambda: not x11.visible_menus_of(app.process.pid), timeout=10, what="the menu to close")

        # "Add to dictionary", the menu's last entry, puts "browwn" in the user's own word list
        # (the checker's, in the configuration folder) and takes its underline away.
        browwn = box_of(10, 16)
        x11.click(app.window, (browwn[0] + browwn[2]) // 2, (browwn[1] + browwn[3] - 3) // 2, button=3)
        wait_for(lambda: x11.visible_menus_of(app.process.pid), timeout=10, what="the spelling menu")
        app.key("Up")
        app.key("Return")
        words = self.home.config / "enchant" / "en_US.dic"
        wait_for(lambda: words.exists() and "browwn" in words.read_text().split(), timeout=10,
                 what="browwn in the user's word list")
        self.assertEqual(page.editor_text(), "Teh quick browwn foxx")
        page.run("document.activeElement?.blur()")
        shot = ARTIFACTS / "spelling-added.png"
        wait_for(lambda: x11.screenshot(app.window, shot) or red_pixels(shot, browwn) == 0,
                 timeout=10, what="the added word's underline to go")
        self.assertGreater(red_pixels(shot, teh), 5, "a word not added lost its underline")

if __name__ == "__main__":
    unittest.main()
