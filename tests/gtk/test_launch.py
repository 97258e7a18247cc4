"""Start-up, the window, and second launches handed to the running instance."""

import configparser
import os
import subprocess
import time
import unittest
from pathlib import Path

from window_case import ARTIFACTS, TITLE, WindowCase
import x11
from app_home import AppHome, wait_for

NO_PAGE_APP = os.environ.get("QUILLION_NO_PAGE_APP", "")
PACKAGING = Path(__file__).resolve().parents[2] / "packaging"


class StartUp(WindowCase):
    def test_opens_the_window_on_the_start_up_document(self):
        process, window, loaded = self.start_with_document("first.md", "# First\n\nbody\n")

        shape = x11.geometry(window)
        self.assertEqual((shape["width"], shape["height"]), (1180, 760))
        self.assertTrue(shape["mapped"])
        self.assertTrue(x11.has_icon(window), "the window has no icon")
        startup = loaded["startup"]
        self.assertEqual(startup["path"], str(self.home.files / "first.md"))
        self.assertEqual(startup["name"], "first.md")
        self.assertEqual(startup["content"], "# First\n\nbody\n")
        self.assertEqual(startup["size"], 14)
        self.assertEqual(loaded["href"], "quillion://app/index.html")
        # The window shows the page: its first link box is painted at the top left.
        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        shot = ARTIFACTS / "test-page-window.png"
        link_blue = (0x2D, 0x6C, 0xDF)
        wait_for(lambda: x11.screenshot(window, shot) or x11.pixel(shot, 150, 10) == link_blue,
                 what="the page painted in the window")
        self.assertIsNone(process.poll())

    def test_the_window_is_named_as_the_desktop_file_it_belongs_to(self):
        # A Wayland compositor finds the desktop file by the application id, an X11 desktop
        # by StartupWMClass against WM_CLASS; either way the window shows its name and icon.
        desktop_files = list(PACKAGING.glob("*.desktop"))
        self.assertEqual(len(desktop_files), 1, desktop_files)
        entry = configparser.ConfigParser(interpolation=None)
        entry.optionxform = str
        entry.read(desktop_files[0])
        entry = entry["Desktop Entry"]
        process, window, loaded = self.start_with_document()

        application_id = x11.text_property(window, "_GTK_APPLICATION_ID")
        self.assertEqual(application_id, [desktop_files[0].stem])
        self.assertEqual(entry["Icon"], desktop_files[0].stem)
        instance, window_class = x11.text_property(window, "WM_CLASS")
        self.assertEqual(window_class, entry["StartupWMClass"])
        self.assertEqual(instance, Path(self.home.program).name)

    def test_failed_start_is_logged_with_exit_status_1(self):
        if not NO_PAGE_APP:
            self.fail("QUILLION_NO_PAGE_APP must name the build without an interface folder")
        run = subprocess.run([NO_PAGE_APP, "notes.md"], env=self.home.env(), capture_output=True,
                             text=True, timeout=30)
        self.assertEqual(run.returncode, 1)
        self.assertRegex(run.stderr, r"^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d embedded UI assets not found\n$")
        self.assertEqual(x11.visible_windows(TITLE), [])

    def test_local_storage_survives_a_restart(self):
        process, window, loaded = self.start_with_document()
        self.assertEqual(loaded["launches"], 1)
        x11.request_close(window)
        self.assertEqual(process.wait(15), 0)
        (self.home.files / "probe-log.md").unlink()

        self.home.launch(str(self.home.files / "first.md"))
        self.assertEqual(self.wait_for_entry("loaded")["launches"], 2)
        self.assertTrue((self.home.data / "quillion_window_test_app").is_dir())


class SecondLaunch(WindowCase):
    def second_launch(self, *args, cwd=None):
        started = time.monotonic()
        process = self.home.launch(*args, cwd=cwd)
        status = process.wait(10)
        return status, time.monotonic() - started

    def test_hands_its_document_over(self):
        # (what the second launch is given, its working folder, what the first instance hears:
        # the path opened or the error's words)
        self.home.write("second.md", "# Second\n")
        self.home.write("elsewhere/relative.md", "# In the launch's own folder\n")
        self.home.write("relative.md", "# In the first instance's folder\n")
        cases = [
            (["notes.txt", str(self.home.files / "second.md")], None,
             "opened", str(self.home.files / "second.md")),
            (["relative.md"], self.home.files / "elsewhere",
             "opened", str(self.home.files / "elsewhere" / "relative.md")),
            (["missing.md"], None, "error", "missing.md"),
            (["readme.txt"], None, "error", "readme.txt is not a Markdown file"),
        ]
        first, window, loaded = self.start_with_document()
        for args, cwd, kind, path in cases:
            with self.subTest(args=args):
                before = len(self.entries(kind))
                status, seconds = self.second_launch(*args, cwd=cwd)
                self.assertEqual(status, 0)
                self.assertLess(seconds, 5)
                entry = wait_for(lambda: self.entries(kind)[before:], what=f"a {kind} event")[0]
                self.assertEqual(entry["pageId"], loaded["pageId"], "the page was replaced")
                if kind == "opened":
                    self.assertEqual(entry["document"]["path"], path)
                    self.assertEqual(entry["document"]["content"],
                                     open(path).read())
                    self.assertIsInstance(entry["document"]["size"], int)
                else:
                    self.assertIn(path, entry["text"])
        self.assertIsNone(first.poll())

    def test_without_a_file_only_raises_the_window(self):
        first, window, loaded = self.start_with_document()
        status, seconds = self.second_launch()
        self.assertEqual(status, 0)
        # The page confirms it is alive only after the hand-over was taken.
        time.sleep(1)
        x11.press(window, "a")
        self.wait_for_entry("alive")
        kinds = [entry["kind"] for entry in self.probe_log()]
        self.assertEqual(kinds, ["loaded", "alive"])
        self.assertEqual(x11.visible_windows(TITLE), [window])
        self.assertIsNone(first.poll())

    def test_without_a_session_bus_each_launch_runs_on_its_own(self):
        # No bus address, and no dbus-launch on PATH to start one on demand. (A made-up
        # address is no substitute: the web view's sandbox fails on a path that is missing.)
        empty_bin = self.home.root / "empty-bin"
        empty_bin.mkdir()
        no_bus = {"DBUS_SESSION_BUS_ADDRESS": None, "PATH": str(empty_bin)}
        first, window, loaded = self.start_with_document(**no_bus)
        other_home = AppHome(self.home.program)
        self.addCleanup(other_home.close)
        second = other_home.launch(str(other_home.write("other.md", "# Other\n")), **no_bus)
        wait_for(lambda: len(x11.visible_windows(TITLE)) == 2, what="a second window")
        self.assertIsNone(second.poll())
        self.assertIsNone(first.poll())


if __name__ == "__main__":
    unittest.main()
