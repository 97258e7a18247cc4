"""Links in the preview: outside addresses go to the system's handler, a relative link to
another note opens it in the same page; the app's own page is never replaced."""

import unittest

from journey import Journey
from app_home import wait_for


class PreviewLinks(Journey):
    def test_an_outside_address_reaches_the_system_handler(self):
        received = self.home.install_url_handler("https")
        address = "https://example.invalid/reading-list"
        notes = self.home.write("notes.md", f"# Links\n\nSee [the reading list]({address}).\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        # Survives only if the page is never loaded again.
        app.page.run("window.journeyMarker = 'still here'")

        app.click(f'.previewPane a[href="{address}"]')
        wait_for(lambda: received.exists() and received.read_text().split() == [address],
                 what=f"the handler to receive {address}")
        self.assertEqual(app.page.run("window.journeyMarker"), "still here")
        self.assertEqual(app.page.run("location.href"), "quillion://app/index.html")
        self.assertEqual(app.page.notice(), "Opened notes.md")
        self.assertEqual(app.page.editor_text(), f"# Links\n\nSee [the reading list]({address}).\n")
        self.assertIsNone(app.process.poll())


    def _click_a_link_to_a_sibling_right_after_typing(self):
        """Types into notes.md and, within the autosave's delay, clicks its link to other.md."""
        notes = self.home.write("notes.md", "# Notes\n\nSee [the other note](other.md).\n")
        self.home.write("other.md", "# Other\n\nThe other note.\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        app.page.run("window.journeyMarker = 'still here'")
        app.type_into_editor("Unsaved words.")
        app.click('.previewPane a[href="other.md"]')
        return app, notes

    def test_a_relative_link_opens_the_sibling_note_in_the_same_page(self):
        app, _ = self._click_a_link_to_a_sibling_right_after_typing()
        app.page.wait(app.page.editor_text, "# Other\n\nThe other note.\n")
        self.assertEqual(app.page.notice(), "Opened other.md")
        self.assertEqual(app.page.run("window.journeyMarker"), "still here")
        self.assertEqual(app.page.run("location.href"), "quillion://app/index.html")
        # The page still takes keys.
        app.type_into_editor("More.")
        self.assertIsNone(app.process.poll())

    def test_words_typed_just_before_the_link_is_clicked_are_kept(self):
        app, notes = self._click_a_link_to_a_sibling_right_after_typing()
        app.page.wait(app.page.editor_text, "# Other\n\nThe other note.\n")
        wait_for(lambda: "Unsaved words." in notes.read_text(), what="notes.md to hold the typed words")


if __name__ == "__main__":
    unittest.main()
