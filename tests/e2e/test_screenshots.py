"""The real window in both themes, kept as pictures for people to look at."""

import unittest

from journey import ARTIFACTS, Journey, brightness
from app_home import wait_for
import x11

SAMPLE = """# Trip notes

Quillion keeps the **Markdown source** beside its *preview*.

## Packing list

- [x] Rain jacket
- [ ] Camera and a spare battery
- Maps for the `north` valley

> Leave early; the road closes at dusk.

| Day | Route | Hours |
|:----|:------|------:|
| 1 | Lakeside | 4 |
| 2 | Ridge | 6 |

```sh
quillion trip-notes.md
```
"""


class Screenshots(Journey):
    def test_the_window_in_the_light_and_the_dark_theme(self):
        notes = self.home.write("trip-notes.md", SAMPLE)
        app = self.start_and_settle(str(notes), notice="Opened trip-notes.md")
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        # A point of the editor's empty background, below the text.
        box = app.page.run("(() => { const r = document.querySelector('.editorPane').getBoundingClientRect();"
                           " return [Math.round(r.x + r.width / 2), Math.round(r.bottom - 20)]; })()")

        for theme, brighter_than, darker_than in (("light", 200, 256), ("dark", -1, 80)):
            with self.subTest(theme):
                if app.page.theme() != theme:
                    app.click('button[title="Toggle theme"]')
                    app.page.wait(app.page.theme, theme)
                shot = ARTIFACTS / f"quillion-{theme}.png"
                # No blinking caret in the pictures.
                app.page.run("document.activeElement?.blur()")
                wait_for(lambda: x11.settled_screenshot(app.window, shot)
                         or brighter_than < brightness(x11.pixel(shot, *box)) < darker_than,
                         what=f"the editor drawn in the {theme} theme")
                self.assertEqual(app.page.notice(), "Opened trip-notes.md")
                self.assertEqual(x11.geometry(app.window)["width"], 1180)


if __name__ == "__main__":
    unittest.main()
