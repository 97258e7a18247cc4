"""Closing lets the page finish first: window.quillionBeforeClose runs, then the window closes."""

import unittest

from window_case import WindowCase
import x11


class Closing(WindowCase):
    def test_runs_the_page_before_close_hook(self):
        ways = [
            ("the window manager's close", x11.request_close),
            ("App.Quit from the page", lambda window: x11.press(window, "q")),
        ]
        for name, close in ways:
            with self.subTest(name):
                process, window, loaded = self.start_with_document(f"{len(name)}.md")
                close(window)
                self.assertEqual(process.wait(10), 0)
                hooks = [entry for entry in self.probe_log() if entry["kind"] == "beforeClose"]
                self.assertEqual(len(hooks), 1)
                self.assertEqual(hooks[0]["pageId"], loaded["pageId"])
                (self.home.files / "probe-log.md").unlink()


if __name__ == "__main__":
    unittest.main()
