"""A page whose web process dies leaves no dead window behind: a message says what happened,
then the process ends with an error."""

import os
import signal
import unittest
from pathlib import Path

from window_case import ARTIFACTS, WindowCase
from app_home import wait_for
import x11


def descendants(pid: int) -> list[int]:
    """Every process below pid, found through the parent of each process in /proc."""
    parents = {}
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
                parents[int(entry.name)] = int(fields[1])
            except (OSError, IndexError, ValueError):
                pass
    found, frontier = [], [pid]
    while frontier:
        parent = frontier.pop()
        children = [child for child, of in parents.items() if of == parent]
        found += children
        frontier += children
    return found


def web_process_of(pid: int) -> int | None:
    for child in descendants(pid):
        try:
            if Path(f"/proc/{child}/comm").read_text().startswith("WebKitWebProces"):
                return child
        except OSError:
            pass
    return None


class PageCrash(WindowCase):
    def test_a_killed_web_process_is_reported_and_the_program_ends_with_an_error(self):
        process, window, loaded = self.start_with_document()
        web = wait_for(lambda: web_process_of(process.pid), what="the page's web process")
        os.kill(web, signal.SIGKILL)

        message = wait_for(lambda: x11.visible_dialogs_of(process.pid), what="a message about the crash")[0]
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        x11.settled_screenshot(message, ARTIFACTS / "page-crash-message.png")
        self.assertIsNone(process.poll(), "the program ended before the user read the message")
        x11.press(message, "Return")
        self.assertEqual(process.wait(15), 1)
        self.assertRegex(self.home.errors_of(process), r"\d\d:\d\d:\d\d the editor's web process crashed")
        self.assertEqual(x11.visible_windows("Quillion"), [])


if __name__ == "__main__":
    unittest.main()
