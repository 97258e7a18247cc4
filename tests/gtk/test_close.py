"""Closing lets the page finish first: window.quillionBeforeClose runs, then the window closes."""

import os
import time
import unittest

from window_case import WindowCase
import x11

BLOCKING_PATHS = os.environ.get("QUILLION_BLOCKING_PATHS", "")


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

    def test_ends_soon_after_its_window_closes_while_a_call_is_blocked(self):
        if not BLOCKING_PATHS:
            self.fail("QUILLION_BLOCKING_PATHS must name the library that blocks marked paths")
        process, window, loaded = self.start_with_document(LD_PRELOAD=BLOCKING_PATHS)
        x11.press(window, "b")
        self.wait_for_entry("calling")
        time.sleep(1)
        self.assertEqual(self.entries("settled"), [], "the call was not blocked")

        closed = time.monotonic()
        x11.request_close(window)
        # The page's close hook, then a few seconds for the blocked call, then the end.
        self.assertEqual(process.wait(15), 0)
        print(f"the process ended {time.monotonic() - closed:.1f} s after the close", flush=True)
        self.assertEqual(len(self.entries("beforeClose")), 1)

    def test_a_save_still_writing_when_the_window_has_gone_is_let_finish(self):
        if not BLOCKING_PATHS:
            self.fail("QUILLION_BLOCKING_PATHS must name the library that slows marked paths")
        process, window, loaded = self.start_with_document(LD_PRELOAD=BLOCKING_PATHS)
        x11.press(window, "s")
        saving = self.wait_for_entry("calling")
        time.sleep(0.5)
        x11.request_close(window)
        # The close's few seconds for calls pass while the save still syncs; the process
        # then waits for it rather than ending in the middle of it.
        self.assertEqual(process.wait(40), 0)
        with open(saving["path"], "rb") as saved:
            self.assertEqual(saved.read(), b"saved whole\n")
        leftovers = [name for name in os.listdir(os.path.dirname(saving["path"]))
                     if "slow-save" in name and name != "slow-save.md"]
        self.assertEqual(leftovers, [])


if __name__ == "__main__":
    unittest.main()
