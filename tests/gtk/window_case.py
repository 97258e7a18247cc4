"""Shared set-up of the window tests: the test-page build of the program in a private home,
started and watched from outside through the display and the page's probe log."""

import json
import os
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))

from app_home import AppHome, wait_for  # noqa: E402
import x11  # noqa: E402

TEST_APP = os.environ.get("QUILLION_TEST_APP", "")
ARTIFACTS = Path(os.environ.get("QUILLION_TEST_ARTIFACTS", "/tmp/quillion-test-artifacts"))
TITLE = "Quillion"


class WindowCase(unittest.TestCase):
    def setUp(self):
        if not TEST_APP:
            self.fail("QUILLION_TEST_APP must name the test-page build of the program")
        self.home = AppHome(TEST_APP)
        self.addCleanup(self.home.close)

    # The probe page writes what it saw to probe-log.md beside its start-up document.
    def probe_log(self, folder: Path | None = None) -> list:
        try:
            return json.loads(((folder or self.home.files) / "probe-log.md").read_text())
        except (OSError, ValueError):
            return []

    def wait_for_entry(self, kind: str, timeout: float = 20.0, **fields) -> dict:
        def found():
            for entry in self.probe_log():
                if entry.get("kind") == kind and all(entry.get(k) == v for k, v in fields.items()):
                    return entry
            return None
        return wait_for(found, timeout, what=f'probe entry "{kind}" {fields or ""}')

    def start_with_document(self, name: str = "first.md", content: str = "# First\n", **env):
        """Starts the program on a Markdown file and waits until its page has loaded and its
        window is on screen; returns (process, window, the page's "loaded" entry)."""
        document = self.home.write(name, content)
        process = self.home.launch(str(document), **env)
        loaded = self.wait_for_entry("loaded")
        windows = wait_for(lambda: x11.visible_windows(TITLE), what="a visible window titled Quillion")
        return process, windows[0], loaded

    def entries(self, kind: str) -> list:
        return [entry for entry in self.probe_log() if entry.get("kind") == kind]
