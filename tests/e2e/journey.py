"""Shared set-up of the journeys: the real program, with its real page, in a private home on
the test display, started as a user starts it (one instance, storage kept between runs),
typed into with real keys and read through its page's inspector."""

import json
import os
import sys
import time
import unittest
from dataclasses import dataclass
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "support"))

from app_home import AppHome, wait_for  # noqa: E402
from inspector import Inspector, free_port, inspector_address  # noqa: E402
import x11  # noqa: E402

APP = os.environ.get("QUILLION_APP", "")
ARTIFACTS = Path(os.environ.get("QUILLION_TEST_ARTIFACTS", "/tmp/quillion-test-artifacts"))
# The window's title names the document: "notes.md — Quillion", "• Untitled — Quillion".
TITLE = r"^(.* )?Quillion$"
# The page writes a file or a draft this long after the last change.
AUTOSAVE_DELAY = 1.4


def brightness(colour: tuple[int, int, int]) -> float:
    red, green, blue = colour
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def wait_for_or_none(condition, timeout: float):
    try:
        return wait_for(condition, timeout, interval=0.1)
    except AssertionError:
        return None


class Page:
    """What the user sees in the window, read from the page's DOM."""

    def __init__(self, inspector: Inspector):
        self.inspector = inspector

    def run(self, expression: str):
        return self.inspector.run(expression)

    def text(self, selector: str) -> str | None:
        return self.run(f"document.querySelector({json.dumps(selector)})?.textContent ?? null")

    def title(self) -> str | None:
        return self.text(".titleButton")

    def notice(self) -> str | None:
        return self.text(".statusbar .notice")

    def state(self) -> str | None:
        """The status bar's first entry: "Saved" or "Unsaved changes"."""
        return self.text(".statusbar > span:first-child")

    def editor_text(self) -> str | None:
        """The editor's whole text. The page holds only the lines on screen, so it is read
        from the editor's view, reached from its content element as the editor's library
        itself does (EditorView.findFromDOM)."""
        return self.run("document.querySelector('.editorPane .cm-content')"
                        "?.cmTile.root.view.state.doc.toString() ?? null")

    def preview_html(self) -> str:
        return self.run("document.querySelector('.previewPane article')?.innerHTML ?? ''")

    def theme(self) -> str | None:
        return self.run("document.documentElement.getAttribute('data-theme')")

    def recent_files(self) -> list[str]:
        """The recent list as the rail shows it (each entry's tooltip is its full path)."""
        return self.run("[...document.querySelectorAll('.recentList button:not(.forgetRecent)')].map((b) => b.title)")

    def stored(self, key: str):
        text = self.run(f"localStorage.getItem({json.dumps(key)})")
        return None if text is None else json.loads(text)

    def center(self, selector: str) -> tuple[int, int]:
        box = self.run(f"(() => {{ const r = document.querySelector({json.dumps(selector)})"
                       "?.getBoundingClientRect(); return r && [r.x + r.width / 2, r.y + r.height / 2]; })()")
        if not box:
            raise AssertionError(f"nothing on the page matches {selector}")
        return round(box[0]), round(box[1])

    def wait(self, read, expected, timeout: float = 20.0):
        """Polls read() until it returns expected; fails showing the last value."""
        seen = []

        def matches():
            seen[:] = [read()]
            return seen[0] == expected
        try:
            wait_for(matches, timeout, what=f"{expected!r}")
        except AssertionError:
            raise AssertionError(f"waited {timeout} s for {expected!r}; last saw {seen[0]!r}") from None


@dataclass
class Running:
    """One running program: its process, its window and its page."""
    process: object
    window: int
    page: Page

    def click(self, selector: str) -> None:
        x11.click(self.window, *self.page.center(selector))

    def key(self, key: str) -> None:
        x11.press(self.window, key)

    def focus_editor(self) -> None:
        """Clicks into the editor until it has the keyboard focus: right after the window is
        drawn the page can still miss a click."""
        def focused():
            # The pane, not the text's element: that one is as tall as the whole document.
            self.click(".editorPane")
            return wait_for_or_none(
                lambda: self.page.run("document.activeElement?.matches('.editorPane .cm-content')"), 1.0)
        wait_for(focused, 20, what="the editor to take the keyboard focus")

    def type_into_editor(self, text: str) -> None:
        """Puts the caret at the end of the editor's text and types text there."""
        self.focus_editor()
        x11.press(self.window, "ctrl+End")
        x11.type_text(self.window, text)
        # As a user sees the last key arrive before reaching for the next control.
        self.page.wait(lambda: (self.page.editor_text() or "")[-len(text):], text, timeout=10)

    def close(self, timeout: float = 15.0) -> int:
        """Closes the window as its close button does; returns the exit status."""
        self.page.inspector.close()
        x11.request_close(self.window)
        return self.process.wait(timeout)

    def stop(self) -> None:
        """Ends the program if a failed step left it running, so the next start is a first launch."""
        self.page.inspector.close()
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


class Journey(unittest.TestCase):
    def setUp(self):
        if not APP:
            self.fail("QUILLION_APP must name the program under test")
        self.home = AppHome(APP)
        self.addCleanup(self.home.close)
        x11.wait_for_display()

    def start(self, *args: str, cwd: Path | None = None, notice: str | None = None, **env: str) -> Running:
        """Starts the program as a first launch and waits until its page is on screen (and,
        when given, shows notice); env adds to or overrides its environment."""
        for attempt in range(3):
            port = free_port()
            process = self.home.launch(*args, cwd=cwd, QUILLION_INSPECTOR="1",
                                       WEBKIT_INSPECTOR_HTTP_SERVER=inspector_address(port), **env)
            self.addCleanup(self._show_output, self.home, process)

            def shown():
                return process.poll() is not None or x11.visible_windows_matching(TITLE)
            windows = wait_for(shown, 60, what="a visible window titled Quillion")
            if process.poll() is None:
                window = windows[0]
                break
            errors = self.home.errors_of(process)
            # The test display turns a connection away now and then under load; that says
            # nothing about the program, which then starts again.
            if "cannot open the display" not in errors or attempt == 2:
                raise AssertionError(f"the program ended with status {process.returncode} before "
                                     f"showing its window:\n{errors}")
            print("the test display turned the program away; starting it again", file=sys.stderr)
        inspector = Inspector(port, timeout=60)
        self.addCleanup(inspector.close)
        page = Page(inspector)
        wait_for(lambda: page.editor_text() is not None, what="the editor on the page")
        if notice is not None:
            # First: some notices stand only until the next autosave.
            page.wait(page.notice, notice, timeout=60)
        # Input reaches the page only once it is drawn in the window.
        shot = self.home.root / "first-paint.png"
        wait_for(lambda: x11.screenshot(window, shot) or not x11.is_blank(shot),
                 what="the page drawn in the window")
        running = Running(process, window, page)
        running.focus_editor()
        return running

    @staticmethod
    def _show_output(home: AppHome, process) -> None:
        """What the program wrote to its error stream, shown with the test's own output."""
        if process.poll() is None:
            process.kill()
            process.wait()
        text = home.errors_of(process)
        if text.strip():
            print(f"--- the program's error stream (pid {process.pid}) ---\n{text}", file=sys.stderr)

    def start_and_settle(self, *args: str, notice: str, cwd: Path | None = None) -> Running:
        """Starts the program and waits for the notice its start-up shows."""
        return self.start(*args, cwd=cwd, notice=notice)

    def write_bytes(self, name: str, data: bytes) -> Path:
        path = self.home.files / name
        path.write_bytes(data)
        return path

    def wait_for_file(self, path: Path, expected: bytes, timeout: float = 20.0) -> float:
        """Waits until path holds expected; returns the monotonic time it was first seen."""
        wait_for(lambda: path.exists() and path.read_bytes() == expected, timeout,
                 interval=0.05, what=f"{path.name} to hold {expected!r}")
        return time.monotonic()
