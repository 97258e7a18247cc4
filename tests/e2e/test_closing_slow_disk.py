"""Closing while the disk does not answer (a stalling USB stick, a network share gone quiet):
when the page's close hook cannot finish in time, the words it handed over at the start of
the close go to the recovered folder and the next start says so; the program never ends
with the words nowhere."""

import contextlib
import shutil
import subprocess
import unittest
from pathlib import Path

from journey import Journey
import x11
from app_home import wait_for

WHY = "the disk had not finished saving them when the window closed"


@contextlib.contextmanager
def renames_held_up(pid: int, folder: Path, injection: str):
    """Every rename into folder by the running program (its threads included) is held up as
    injection says, as on a disk that stopped answering: strace's fault injection, attached
    to the program while it runs."""
    tracer = subprocess.Popen(
        ["strace", "-qq", "-f", "-o", "/dev/null", "-p", str(pid), "-P", str(folder),
         "-e", "trace=rename,renameat,renameat2",
         "-e", f"inject=rename,renameat,renameat2:{injection}"])
    def all_threads_traced():
        tasks = Path(f"/proc/{pid}/task").iterdir()
        return all("TracerPid:\t0\n" not in (task / "status").read_text() for task in tasks)
    try:
        wait_for(all_threads_traced, 20, what="strace to attach to every thread of the program")
        yield
    finally:
        # Killed, not asked: strace still holding a call may not end, and the kernel lets
        # go of every thread it traced when it dies.
        tracer.kill()
        tracer.wait()


class ClosingOnASlowDisk(Journey):
    def setUp(self):
        super().setUp()
        if not shutil.which("strace"):
            self.fail("strace must be installed (scripts/setup.sh --tests)")

    def recovered(self) -> list[Path]:
        folder = self.home.data / "quillion" / "recovered"
        return sorted(folder.iterdir()) if folder.is_dir() else []

    def close_while_renames_are_held_up(self, injection: str, last_words: str | None = None):
        """The exit status and the error stream of a close while renames are held up; with
        last_words, renames are held up until the program has said them."""
        notes = self.home.write("notes.md", "# Notes\n")
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        with renames_held_up(app.process.pid, notes.parent, injection):
            # Typed and closed within the autosave delay: the close's own save is held up.
            app.type_into_editor("my words")
            if last_words is None:
                return app.close(timeout=30), self.home.errors_of(app.process)
            app.page.inspector.close()
            x11.request_close(app.window)
            # A thread strace holds cannot end, so the process cannot either: strace lets go
            # once the program has given up on the save.
            wait_for(lambda: last_words in self.home.errors_of(app.process), 90,
                     what=f"the program to say {last_words!r}")
        return app.process.wait(30), self.home.errors_of(app.process)

    def assert_the_words_are_recovered_and_the_next_start_says_so(self) -> None:
        kept = self.recovered()
        self.assertEqual([p.read_bytes() for p in kept], [b"# Notes\nmy words"])
        self.assertTrue(kept[0].name.startswith("notes (edited here "), kept[0].name)
        app = self.start()
        app.page.wait(app.page.notice, f"Kept your edits in {kept[0]} ({WHY})")

    def test_a_save_that_fails_after_5_s_leaves_the_words_in_the_recovered_folder(self):
        status, _ = self.close_while_renames_are_held_up("delay_enter=5s:error=EIO")
        self.assertEqual(status, 0)
        self.assertEqual((self.home.files / "notes.md").read_bytes(), b"# Notes\n")
        self.assertEqual(sorted(p.name for p in self.home.files.iterdir()), ["notes.md"])
        self.assert_the_words_are_recovered_and_the_next_start_says_so()

    def test_a_save_that_never_ends_leaves_the_words_in_the_recovered_folder(self):
        status, _ = self.close_while_renames_are_held_up(
            "delay_enter=1000s", last_words="a save was still writing when Quillion had to end")
        # A save still hangs: the program said so, and ends with an error.
        self.assertEqual(status, 1)
        self.assertEqual((self.home.files / "notes.md").read_bytes(), b"# Notes\n")
        self.assert_the_words_are_recovered_and_the_next_start_says_so()


if __name__ == "__main__":
    unittest.main()
