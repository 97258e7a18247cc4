"""A file keeps what it was through the program's saves: its permission bits, group, ACL and
extended attributes after an autosave, and its permission bits in the copy kept beside it."""

import os
import stat
import subprocess
import unittest

from journey import Journey


def acl_of(path) -> str:
    return subprocess.run(["getfacl", "--omit-header", "--absolute-names", str(path)],
                          capture_output=True, text=True, check=True).stdout


class FileAttributes(Journey):
    def test_an_autosave_keeps_the_files_mode_acl_and_extended_attributes(self):
        notes = self.home.write("notes.md", "# Notes\n")
        os.chmod(notes, 0o640)
        subprocess.run(["setfacl", "-m", "u:nobody:rw-", str(notes)], check=True)
        try:
            os.setxattr(notes, "user.origin", b"camera roll")
        except OSError as error:
            self.skipTest(f"this file system keeps no user attributes: {error}")
        # With an ACL, the group bits are its mask: both are read after it is set.
        acl, mode = acl_of(notes), stat.S_IMODE(os.stat(notes).st_mode)
        app = self.start_and_settle(str(notes), notice="Opened notes.md")

        app.type_into_editor("kept as it was")
        self.wait_for_file(notes, b"# Notes\nkept as it was")
        self.assertEqual(acl_of(notes), acl)
        self.assertEqual(os.getxattr(notes, "user.origin"), b"camera roll")
        self.assertEqual(stat.S_IMODE(os.stat(notes).st_mode), mode)
        self.assertEqual(app.close(), 0)

    def test_the_copy_kept_beside_a_private_file_is_private_too(self):
        notes = self.home.write("diary.md", "# Diary\n")
        os.chmod(notes, 0o600)
        app = self.start_and_settle(str(notes), notice="Opened diary.md")

        app.type_into_editor("mine ")
        # Written in place, so the file on disk stays the private one.
        with open(notes, "a", encoding="utf-8") as other_program:
            other_program.write("theirs\n")
        app.page.wait(app.page.state, "Unsaved changes")
        app.page.wait(lambda: "changed on disk" in (app.page.notice() or ""), True)
        self.assertEqual(app.close(), 0)

        beside = [path for path in self.home.files.iterdir() if path.name != "diary.md"]
        self.assertEqual(len(beside), 1, [path.name for path in self.home.files.iterdir()])
        self.assertEqual(stat.S_IMODE(os.stat(beside[0]).st_mode), 0o600)


if __name__ == "__main__":
    unittest.main()
