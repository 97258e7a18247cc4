"""Closing when the typed words cannot go into their file (its last save failed, it is not
UTF-8): they are kept in a file beside it or in the recovered folder, the next start says
where, and when nothing at all can be written the program says so and ends with an error."""

import contextlib
import json
import os
import subprocess
import tempfile
import unittest
from pathlib import Path

from journey import AUTOSAVE_DELAY, Journey, wait_for_or_none
import x11


def can_mount() -> bool:
    """Whether this process may mount a tmpfs (root with the right to, as a container may
    withhold it)."""
    if os.geteuid() != 0:
        return False
    with tempfile.TemporaryDirectory() as where:
        if subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", where],
                          capture_output=True).returncode != 0:
            return False
        subprocess.run(["umount", where], check=False)
    return True


@contextlib.contextmanager
def small_file_system(where: Path, size: str):
    """A tmpfs of its own at where, unmounted afterwards."""
    where.mkdir(parents=True, exist_ok=True)
    subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size},mode=0755", "tmpfs", str(where)], check=True)
    try:
        yield where
    finally:
        subprocess.run(["umount", "-l", str(where)], check=False)


def make_read_only(where: Path) -> None:
    subprocess.run(["mount", "-o", "remount,ro", str(where)], check=True)


def fill_up(where: Path) -> None:
    """Writes until the file system has no byte left."""
    try:
        with open(where / "filler", "wb") as filler:
            while True:
                filler.write(b"\0" * 4096)
                filler.flush()
    except OSError:
        pass


def lowest_free_descriptor(pid: int) -> int:
    taken = {int(name) for name in os.listdir(f"/proc/{pid}/fd")}
    return next(number for number in range(len(taken) + 1) if number not in taken)


class ClosingWithUnsavedEdits(Journey):
    def recovered(self) -> list[Path]:
        folder = self.home.data / "quillion" / "recovered"
        return sorted(folder.iterdir()) if folder.is_dir() else []

    def close_after_a_failed_autosave(self, app, reason: str) -> None:
        app.type_into_editor("my words")
        app.page.wait(lambda: (app.page.notice() or "").endswith(reason), True, timeout=10 + AUTOSAVE_DELAY)
        self.assertTrue(app.page.notice().startswith("Autosave failed: "), app.page.notice())
        self.assertEqual(app.close(), 0)

    def assert_kept_in_the_recovered_folder(self, expected: bytes, why: str) -> None:
        kept = self.recovered()
        self.assertEqual(len(kept), 1, kept)
        self.assertEqual(kept[0].read_bytes(), expected)
        self.assertEqual(kept[0].stat().st_mode & 0o777, 0o600)
        self.assertEqual(kept[0].parent.stat().st_mode & 0o777, 0o700)
        self.assertTrue(kept[0].name.startswith("notes (edited here "), kept[0].name)
        app = self.start()
        app.page.wait(app.page.notice, f"Kept your edits in {kept[0]} ({why})")

    def test_a_read_only_file_system_keeps_the_words_in_the_recovered_folder(self):
        if not can_mount():
            self.skipTest("needs the right to mount a file system")
        with small_file_system(self.home.files / "stick", "1m") as stick:
            notes = stick / "notes.md"
            notes.write_text("# Notes\n")
            app = self.start(str(notes), notice="Opened notes.md")
            make_read_only(stick)
            self.close_after_a_failed_autosave(app, "Read-only file system")
            self.assertEqual(notes.read_bytes(), b"# Notes\n")
            self.assertEqual(sorted(p.name for p in stick.iterdir()), ["notes.md"])
        self.assert_kept_in_the_recovered_folder(
            b"# Notes\nmy words", f"the last save failed: save {notes}: Read-only file system")

    def test_a_full_disk_keeps_the_words_in_the_recovered_folder(self):
        if not can_mount():
            self.skipTest("needs the right to mount a file system")
        with small_file_system(self.home.files / "full", "256k") as full:
            notes = full / "notes.md"
            notes.write_text("# Notes\n")
            app = self.start(str(notes), notice="Opened notes.md")
            fill_up(full)
            self.close_after_a_failed_autosave(app, "No space left on device")
            self.assertEqual(notes.read_bytes(), b"# Notes\n")
        kept = self.recovered()
        self.assertEqual([p.read_bytes() for p in kept], [b"# Notes\nmy words"])

    def test_a_process_out_of_descriptors_still_keeps_the_words(self):
        notes = self.home.write("notes.md", "# Notes\n")
        app = self.start(str(notes), notice="Opened notes.md")
        app.focus_editor()
        # Every descriptor number from here on is refused, as after a leak.
        limit = lowest_free_descriptor(app.process.pid)
        subprocess.run(["prlimit", f"--pid={app.process.pid}", f"--nofile={limit}:{limit}"], check=True)
        self.close_after_a_failed_autosave(app, "Too many open files")
        self.assertEqual(notes.read_bytes(), b"# Notes\n")
        # Beside the file when descriptors came free by the close, else through the one the
        # program holds in reserve.
        beside = [p for p in self.home.files.iterdir() if p.name.startswith("notes (edited here ")]
        kept = beside + self.recovered()
        self.assertEqual([p.read_bytes() for p in kept], [b"# Notes\nmy words"])
        app = self.start()
        app.page.wait(lambda: (app.page.notice() or "").startswith(f"Kept your edits in {kept[0]} (the last save failed: "), True)

    def test_a_file_that_is_not_utf8_keeps_the_words_beside_it(self):
        original = b"# Caf\xe9 menu\n"
        path = self.write_bytes("latin1.md", original)
        app = self.start(str(path))
        app.page.wait(lambda: "autosave is off" in (app.page.notice() or ""), True)
        app.type_into_editor("my words")
        self.assertEqual(app.close(), 0)
        self.assertEqual(path.read_bytes(), original)
        beside = [p for p in self.home.files.iterdir() if p.name.startswith("latin1 (edited here ")]
        self.assertEqual(len(beside), 1, list(self.home.files.iterdir()))
        self.assertEqual(beside[0].read_bytes(), "# Caf\ufffd menu\nmy words".encode())
        app = self.start()
        app.page.wait(app.page.notice, f"Kept your edits in {beside[0]} (the file is not valid UTF-8)")

    def test_when_nothing_can_be_written_the_program_says_so_and_ends_with_an_error(self):
        if not can_mount():
            self.skipTest("needs the right to mount a file system")
        with small_file_system(self.home.files / "stick", "1m") as stick, \
                small_file_system(self.home.data / "quillion" / "recovered", "1m") as recovered:
            make_read_only(recovered)
            notes = stick / "notes.md"
            notes.write_text("# Notes\n")
            app = self.start(str(notes), notice="Opened notes.md")
            make_read_only(stick)
            app.type_into_editor("my words")
            app.page.wait(lambda: (app.page.notice() or "").startswith("Autosave failed: "), True,
                          timeout=10 + AUTOSAVE_DELAY)
            app.page.inspector.close()
            x11.request_close(app.window)
            alert = wait_for_or_none(lambda: x11.visible_dialogs_of(app.process.pid), 20)
            self.assertTrue(alert, "no message about the lost edits")
            shot = Path(os.environ.get("QUILLION_TEST_ARTIFACTS", "/tmp")) / "lost-edits-alert.png"
            shot.parent.mkdir(parents=True, exist_ok=True)
            x11.screenshot(alert[0], shot)
            x11.press(alert[0], "Return")
            self.assertEqual(app.process.wait(20), 1)
            errors = self.home.errors_of(app.process)
            self.assertIn("Your edits to notes.md could not be written to any file", errors)
            self.assertIn("Read-only file system", errors)
            self.assertEqual(notes.read_bytes(), b"# Notes\n")
            # The notices beside the recovered folder could still be written: the next start
            # tells what happened.
            notices = json.loads((self.home.data / "quillion" / "notices-for-next-start.json").read_text())
            self.assertEqual(len(notices), 1)
            self.assertTrue(notices[0].startswith("Your edits to notes.md could not be written to any file"))

if __name__ == "__main__":
    unittest.main()
