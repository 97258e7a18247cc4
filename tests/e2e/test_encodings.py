"""Files as they come: CR LF line breaks, a byte-order mark, bytes that are not UTF-8, and
names and text beyond ASCII, each opened, typed into and saved."""

import time
import unittest

from journey import AUTOSAVE_DELAY, Journey

# (file name, bytes on disk, typed at the end, bytes after Ctrl+S)
ROUND_TRIPS = [
    ("crlf.md", b"# Title\r\n\r\nline\r\n", "more\nend", b"# Title\r\n\r\nline\r\nmore\r\nend"),
    ("bom.md", b"\xef\xbb\xbf# Title\n\nline\n", "more", b"\xef\xbb\xbf# Title\n\nline\nmore"),
    # Typed in ASCII: xdotool types other characters by remapping a key for a moment, and
    # under load the key can arrive before the mapping does.
    ("Grüße – 日本.md", "# Grüße\n\nnaïve 日本語\n".encode(), "more",
     "# Grüße\n\nnaïve 日本語\nmore".encode()),
]


class Encodings(Journey):
    def test_line_breaks_byte_order_mark_and_non_ascii_text_survive_an_edit(self):
        for name, original, typed, saved in ROUND_TRIPS:
            with self.subTest(name):
                path = self.write_bytes(name, original)
                app = self.start_and_settle(str(path), notice=f"Opened {name}")
                try:
                    self.assertEqual(app.page.title(), name)
                    app.type_into_editor(typed)
                    app.key("ctrl+s")
                    app.page.wait(app.page.notice, f"Saved {name}")
                    self.assertEqual(path.read_bytes(), saved)
                    self.assertEqual(app.close(), 0)
                finally:
                    app.stop()

    def test_a_file_that_is_not_utf8_is_written_only_when_saved(self):
        original = b"# Caf\xe9 menu\n"
        path = self.write_bytes("latin1.md", original)
        app = self.start(str(path))
        app.page.wait(lambda: "autosave is off" in (app.page.notice() or ""), True)
        self.assertTrue(app.page.notice().startswith("Opened latin1.md"))

        app.type_into_editor("x")
        time.sleep(AUTOSAVE_DELAY + 1.5)
        self.assertEqual(path.read_bytes(), original)
        self.assertEqual(app.page.state(), "Unsaved changes")

        app.key("ctrl+s")
        app.page.wait(app.page.notice, "Saved latin1.md")
        # The byte the page could not read is written as the replacement character it showed.
        self.assertEqual(path.read_bytes(), "# Caf\ufffd menu\nx".encode())


if __name__ == "__main__":
    unittest.main()
