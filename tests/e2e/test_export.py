"""Export as HTML, PDF and Word through the rail's menu and the system's save dialog, the files
looked at as a reader would: the page's text and pictures, the PDF's text, pictures and links,
the Word file's heading, table and picture."""

import shutil
import subprocess
import unittest

import gi

gi.require_version("Poppler", "0.18")
from gi.repository import Poppler  # noqa: E402

from journey import ARTIFACTS, Journey
from app_home import wait_for
from test_media import png
import x11

NOTES = """# Field notes

A paragraph with a [link](https://example.org/) and **strong** words.

![map](img/map.png)

## Second heading

- one
- two

### Third heading

```
code block
```
"""
HEADINGS = ["Field notes", "Second heading", "Third heading"]
MENU = ["Print…", "Export as HTML…", "Export as PDF…", "Export as Word…", "Export as OpenDocument…", "Export as EPUB…"]


def links_in(pdf) -> list:
    """Each link a PDF viewer can click, as (page, address, the text under it)."""
    # pdfinfo names the addresses; Poppler's bindings give the areas (their actions' text
    # does not come through them whole).
    listing = subprocess.run(["pdfinfo", "-url", str(pdf)], check=True, capture_output=True, text=True).stdout
    addresses = [line.split()[2] for line in listing.splitlines()[1:] if line.strip()]
    document = Poppler.Document.new_from_file(pdf.resolve().as_uri(), None)
    areas = []
    for index in range(document.get_n_pages()):
        page = document.get_page(index)
        height = page.get_size()[1]
        for mapping in page.get_link_mapping():
            area = Poppler.Rectangle()
            # Link areas measure from the page's bottom, text from its top.
            area.x1, area.x2 = mapping.area.x1, mapping.area.x2
            area.y1, area.y2 = height - mapping.area.y2, height - mapping.area.y1
            areas.append((index, page.get_text_for_area(area).strip()))
    return [(page, address, text) for (page, text), address in zip(areas, addresses)]


def fonts_in(pdf) -> list:
    """The name of each font pdffonts lists, all of them embedded."""
    listing = subprocess.run(["pdffonts", str(pdf)], check=True, capture_output=True, text=True).stdout
    rows = [line.split() for line in listing.splitlines()[2:] if line.strip()]
    for row in rows:
        # name, type words..., encoding, emb, sub, uni, object, generation
        assert row[-5] == "yes", f"{row[0]} is not embedded"
    return [row[0] for row in rows]


class Export(Journey):
    def export(self, app, item: str, title: str) -> None:
        """Chooses item in the rail's Export menu and accepts the name the dialog suggests."""
        app.click('.rail button[aria-label="Export"]')
        app.page.wait(lambda: app.page.run(f"[...document.querySelectorAll('[role=menuitem]')].some((b) => b.textContent === '{item}')"), True)
        app.click(f'.exportMenuItems button:nth-child({MENU.index(item) + 1})')
        dialog = wait_for(lambda: x11.visible_windows(title), what=f'the dialog "{title}"')[0]
        x11.press(dialog, "Return")
        wait_for(lambda: not x11.visible_windows(title), what=f'the dialog "{title}" to close')

    def start_notes(self):
        folder = self.home.files / "trip"
        (folder / "img").mkdir(parents=True)
        (folder / "img" / "map.png").write_bytes(png(160, 100, (200, 30, 30)))
        notes = folder / "notes.md"
        notes.write_text(NOTES)
        return folder, self.start_and_settle(str(notes), notice="Opened notes.md")

    def test_html_lands_beside_the_document_with_relative_pictures(self):
        folder, app = self.start_notes()
        self.export(app, "Export as HTML…", "Export as HTML")
        app.page.wait(app.page.notice, "Exported notes.html")
        html = (folder / "notes.html").read_text(encoding="utf-8")
        self.assertIn("<title>Field notes</title>", html)
        self.assertIn('<img src="img/map.png" alt="map">', html)
        self.assertNotIn("<script", html)
        self.assertNotIn("127.0.0.1", html)

    def test_html_holds_task_lists_and_footnotes(self):
        folder = self.home.files / "trip"
        folder.mkdir(parents=True)
        notes = folder / "packing.md"
        notes.write_text("# Packing\n\n- [ ] rope\n- [x] sails\n\nLeave at dawn[^tide].\n\n[^tide]: High tide at six.\n")
        app = self.start_and_settle(str(notes), notice="Opened packing.md")
        self.export(app, "Export as HTML…", "Export as HTML")
        app.page.wait(app.page.notice, "Exported packing.html")
        html = (folder / "packing.html").read_text(encoding="utf-8")
        self.assertIn('<input class="task-list-item-checkbox" disabled="" type="checkbox"> rope', html)
        self.assertIn('<input class="task-list-item-checkbox" checked="" disabled="" type="checkbox"> sails', html)
        self.assertIn('dawn<sup class="footnote-ref"><a href="#fn1" id="fnref1">[1]</a></sup>', html)
        self.assertRegex(html, r'<section class="footnotes">\n<ol class="footnotes-list">\n<li id="fn1" class="footnote-item"><p>High tide at six\. ')

    @unittest.skipUnless(shutil.which("pdftotext") and shutil.which("pdfimages"), "needs poppler-utils")
    def test_pdf_holds_every_heading_in_order_and_the_picture(self):
        folder, app = self.start_notes()
        self.export(app, "Export as PDF…", "Export as PDF")
        app.page.wait(app.page.notice, "Exported notes.pdf", timeout=60)
        pdf = folder / "notes.pdf"
        self.assertEqual(pdf.read_bytes()[:5], b"%PDF-")
        text = subprocess.run(["pdftotext", "-layout", str(pdf), "-"], check=True, capture_output=True, text=True).stdout
        where = [text.find(heading) for heading in HEADINGS]
        self.assertTrue(all(at >= 0 for at in where), text)
        self.assertEqual(where, sorted(where))
        self.assertIn("strong words", text)
        images = subprocess.run(["pdfimages", "-list", str(pdf)], check=True, capture_output=True, text=True).stdout
        self.assertRegex(images, r"\n\s*1\s+0\s+image\s+160\s+100\s", images)
        # Nothing but the document, its picture folder and the PDF is left in the folder.
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["img", "notes.md", "notes.pdf"])
        self.assertEqual(links_in(pdf), [(0, "https://example.org/", "link")])
        # Each font is embedded once, cut down to what the pages draw: a page of text is a
        # few tens of kilobytes, where each whole font program alone is hundreds.
        fonts = fonts_in(pdf)
        self.assertTrue(fonts, "no fonts listed")
        self.assertEqual(len(fonts), len(set(fonts)), fonts)
        self.assertLess(pdf.stat().st_size, 150_000)
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        subprocess.run(["pdftoppm", "-png", "-r", "60", "-f", "1", "-l", "1", str(pdf), str(ARTIFACTS / "quillion-export-pdf")], check=True)

    @unittest.skipUnless(shutil.which("pandoc") and shutil.which("unzip"), "needs pandoc and unzip")
    def test_word_holds_the_heading_the_table_and_the_picture_and_names_what_it_missed(self):
        folder = self.home.files / "trip"
        (folder / "img").mkdir(parents=True)
        (folder / "img" / "map.png").write_bytes(png(160, 100, (200, 30, 30)))
        notes = folder / "notes.md"
        notes.write_text("# Field notes\n\n| Fruit | Count |\n|---|---|\n| Pears | 12 |\n\n![map](img/map.png) ![lost](img/lost.png)\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        self.export(app, "Export as Word…", "Export as Word")
        app.page.wait(lambda: (app.page.notice() or "").startswith("Exported notes.docx"), True, timeout=60)
        self.assertIn("lost.png", app.page.notice())
        docx = folder / "notes.docx"
        document = subprocess.run(["unzip", "-p", str(docx), "word/document.xml"], check=True, capture_output=True, text=True).stdout
        self.assertIn("Field notes", document)
        self.assertRegex(document, r'<w:pStyle w:val="Heading1" />.*Field notes')
        self.assertRegex(document, r"<w:tbl>.*Pears.*12.*</w:tbl>")
        self.assertIn("<pic:pic", document)
        media = subprocess.run(["unzip", "-l", str(docx)], check=True, capture_output=True, text=True).stdout
        self.assertRegex(media, r"word/media/\S+\.png")
        # Nothing else is left beside the document.
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["img", "notes.docx", "notes.md"])

    def test_ctrl_p_opens_the_print_dialog_and_escape_cancels_it(self):
        folder, app = self.start_notes()
        app.focus_editor()
        x11.press(app.window, "ctrl+p")
        dialog = wait_for(lambda: x11.visible_windows("Print"), 30, what='the dialog "Print"')[0]
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        x11.screenshot(dialog, ARTIFACTS / "quillion-print-dialog.png")
        x11.press(dialog, "Escape")
        wait_for(lambda: not x11.visible_windows("Print"), what='the dialog "Print" to close')
        app.page.wait(app.page.notice, None)
        # The window takes keys again, and nothing was written beside the document.
        app.type_into_editor("after ")
        self.assertEqual(app.page.editor_text(), NOTES + "after ")
        self.assertEqual(sorted(p.name for p in folder.iterdir()), ["img", "notes.md"])

    def test_the_menu_opens_under_export(self):
        _, app = self.start_notes()
        app.click('.rail button[aria-label="Export"]')
        app.page.wait(lambda: app.page.run("[...document.querySelectorAll('[role=menuitem]')].map((b) => b.textContent)"), MENU)
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        x11.settled_screenshot(app.window, ARTIFACTS / "quillion-export-menu.png")


if __name__ == "__main__":
    unittest.main()
