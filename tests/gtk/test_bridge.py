"""The page's side of the bridge in the real window, driven through WebKitWebDriver."""

import time
import unittest

from window_case import TEST_APP, WindowCase
from webdriver import Driver

App = "window.bridge.app.App"


class Bridge(WindowCase):
    def setUp(self):
        super().setUp()
        self.document = self.home.write("start.md", "# Start\n")
        self.driver = Driver(TEST_APP, [str(self.document)], self.home.env(QUILLION_AUTOMATION="1"))
        self.addCleanup(self.driver.quit)
        self.assertEqual(self.driver.url(), "quillion://app/index.html")

    def call(self, method: str, *args):
        """The settled outcome of one bound call: ("resolved", value[, its keys]) or
        ("rejected", value, its type)."""
        return self.driver.run_async(
            # Keys are listed in the page: the driver's own JSON does not keep their order.
            f"try {{ const value = await {App}[arguments[0]](...arguments[1]);"
            " return value && typeof value === 'object' ? ['resolved', value, Object.keys(value)]"
            " : ['resolved', value]; }"
            " catch (error) { return ['rejected', error, typeof error]; }",
            method, list(args))

    def test_calls_settle_with_a_record_null_or_a_plain_string(self):
        # The probe page asked for the start-up document already, so it is gone.
        folder = self.home.files / "archive.md"
        folder.mkdir()
        cases = [
            ("GetStartupDocument", [], ["resolved", None]),
            ("OpenMarkdownPath", [str(folder)], ["rejected", "folders cannot be opened as Markdown documents", "string"]),
            ("SaveMarkdown", ["only-one"],
             ["rejected", "error parsing arguments: received 1 arguments to method "
                          "'app.App.SaveMarkdown', expected 2 or 3", "string"]),
        ]
        for method, args, expected in cases:
            with self.subTest(method=method, args=args):
                self.assertEqual(self.call(method, *args), expected)

        kind, record, keys = self.call("OpenMarkdownPath", str(self.document))
        self.assertEqual(kind, "resolved")
        self.assertEqual(keys, ["path", "name", "content", "modifiedAt", "size", "version"])
        self.assertEqual((record["path"], record["content"], record["size"]),
                         (str(self.document), "# Start\n", 8))
        self.assertIsInstance(record["modifiedAt"], str)

    def test_messages_without_this_launchs_secret_reach_nothing(self):
        target = self.home.files / "written.md"
        post = ("return await window.webkit.messageHandlers.quillion.postMessage("
                "JSON.stringify(arguments[0]));")
        forged = [
            {"method": "SaveMarkdown", "args": [str(target), "forged"]},
            {"secret": "0" * 32, "method": "SaveMarkdown", "args": [str(target), "forged"]},
        ]
        for message in forged:
            with self.subTest(message=message):
                self.assertIsNone(self.driver.run_async(post, message))
        time.sleep(1)
        self.assertFalse(target.exists())
        # The same call through the bridge does write, so the check above can fail.
        self.assertEqual(self.call("SaveMarkdown", str(target), "real")[0], "resolved")
        self.assertEqual(target.read_text(), "real")


if __name__ == "__main__":
    unittest.main()
