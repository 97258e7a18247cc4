"""A link in the preview goes to the system's handler; the editor stays where it was."""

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


if __name__ == "__main__":
    unittest.main()
