"""The page is never replaced: outside addresses go to the system's handler, others nowhere."""

import time
import unittest

from window_case import WindowCase
import x11
from app_home import wait_for


class Links(WindowCase):
    def test_outside_addresses_reach_the_system_handler_and_the_page_stays(self):
        https = self.home.install_url_handler("https")
        file_handler = self.home.install_url_handler("file")
        process, window, loaded = self.start_with_document()
        # Real input at the probe page's fixed link boxes (300 x 80 from the top left).
        cases = [
            ("a same-window link", lambda: x11.click(window, 150, 40), "https://example.invalid/same-window"),
            ("a new-window link", lambda: x11.click(window, 150, 140), "https://example.invalid/new-window"),
            ("window.open", lambda: x11.press(window, "o"), "https://example.invalid/window-open"),
        ]
        for name, act, address in cases:
            with self.subTest(name):
                act()
                wait_for(lambda: https.exists() and address in https.read_text().split(),
                         what=f"the handler to receive {address}")

        x11.click(window, 150, 240)  # file:///etc/hostname: neither shown nor handed on
        time.sleep(1)
        x11.press(window, "a")
        alive = self.wait_for_entry("alive")
        self.assertEqual(alive["pageId"], loaded["pageId"], "the page was replaced")
        self.assertEqual([e["kind"] for e in self.probe_log()], ["loaded", "alive"])
        self.assertEqual(https.read_text().split(), [address for _, _, address in cases])
        self.assertFalse(file_handler.exists())
        self.assertIsNone(process.poll())

    def test_addresses_of_our_own_never_replace_the_page(self):
        process, window, loaded = self.start_with_document()
        # The probe page's link boxes below the file link, then script navigations.
        ways = [
            ("a relative link to another file", lambda: x11.click(window, 150, 340)),
            ("a link to the page itself", lambda: x11.click(window, 150, 440)),
            ("a link to a fragment of the page", lambda: x11.click(window, 150, 540)),
            ("location.reload", lambda: x11.press(window, "r")),
            ("location.assign to another file", lambda: x11.press(window, "n")),
        ]
        for name, act in ways:
            with self.subTest(name):
                act()
                time.sleep(1)
                x11.press(window, "a")
                alive = self.wait_for_entry("alive")
                self.assertEqual(alive["pageId"], loaded["pageId"], "the page was replaced")
                (self.home.files / "probe-log.md").unlink()
        self.assertIsNone(process.poll())


if __name__ == "__main__":
    unittest.main()
