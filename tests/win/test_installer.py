"""The installer under wine, as a user runs it: a silent per-user install with the default for
.md taken, what it wrote read back, quillion.exe started through the association, and a
silent uninstall that leaves none of it behind."""
import glob
import json
import os
import pwd
import re
import subprocess
import tempfile
import time
import unittest

from test_win_shell import EXE, RESOURCES_PROBE, WINE, WineCase, find_window, windows_path

INSTALLER = os.environ.get("QUILLION_INSTALLER", "")

CLASSES = r"HKCU\Software\Classes"
UNINSTALL = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillion"
# The keys the installer makes whole, and the values it adds to keys others share.
OWN_KEYS = [rf"{CLASSES}\Quillion.Markdown", rf"{CLASSES}\Applications\quillion.exe", UNINSTALL]
SHARED_VALUES = [(rf"{CLASSES}\.md\OpenWithProgids", "Quillion.Markdown"),
                 (rf"{CLASSES}\.markdown\OpenWithProgids", "Quillion.Markdown")]


def wine(*args, timeout=120):
    """A wine command's exit status and output. The output goes through a file: a wine
    program started for it may outlive it holding a pipe open."""
    with tempfile.TemporaryFile() as output:
        status = subprocess.run([WINE, *args], stdin=subprocess.DEVNULL, stdout=output,
                                stderr=subprocess.DEVNULL, timeout=timeout).returncode
        output.seek(0)
        return status, output.read().decode("utf-8", "replace")


def registry(key, value=None):
    """The value's data (the key's default value when value is None), or None when absent."""
    status, output = wine("reg", "query", key, *(["/v", value] if value is not None else ["/ve"]))
    if status != 0:
        return None
    for line in output.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            return parts[2] if len(parts) == 3 else ""
    return None


def key_exists(key):
    return wine("reg", "query", key)[0] == 0


def unix_path(windows):
    status, output = wine("winepath", "-u", windows)
    assert status == 0, output
    return output.strip()


def wait_until(condition, what, timeout=60):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.3)
    raise AssertionError(f"timed out waiting until {what}")


def command_lines(program):
    """The argument lists of the running processes started as program (wine shows a Windows
    program's own command line as its process's)."""
    found = []
    for cmdline in glob.glob("/proc/[0-9]*/cmdline"):
        try:
            with open(cmdline, "rb") as f:
                args = [arg for arg in f.read().decode("utf-8", "replace").split("\0") if arg]
        except OSError:
            continue
        if args and args[0].lower().endswith(program):
            found.append(args)
    return found


class InstallerTest(WineCase):
    def setUp(self):
        super().setUp()
        # Wine names the Windows user after the Unix one.
        user = pwd.getpwuid(os.getuid()).pw_name
        self.install_path = rf"C:\users\{user}\AppData\Local\Programs\Quillion"
        self.install_dir = unix_path(self.install_path)
        self.start_menu = unix_path(rf"C:\users\{user}\AppData\Roaming\Microsoft\Windows\Start Menu\Programs")
        self.addCleanup(self.uninstall_if_left)

    def uninstall_if_left(self):
        uninstaller = os.path.join(self.install_dir, "uninstall.exe")
        if os.path.exists(uninstaller):
            wine(uninstaller, "/S")

    def version_of(self, path):
        probe = self.start(RESOURCES_PROBE, windows_path(path))
        self.assertEqual(probe.finish(), 0, probe.stderr)
        return json.loads(probe.stdout[-1])["version"]

    def test_installsPerUserOpensMarkdownThroughTheAssociationAndUninstallsClean(self):
        self.assertFalse(os.path.exists(self.install_dir), "an earlier install was left")
        # .md has another program's default, which the uninstall must give back.
        self.assertEqual(wine("reg", "add", rf"{CLASSES}\.md", "/ve", "/d", "Other.Markdown", "/f")[0], 0)
        self.addCleanup(wine, "reg", "delete", rf"{CLASSES}\.md", "/f")
        status, output = wine(INSTALLER, "/S", "/DEFAULT")
        self.assertEqual(status, 0, output)

        # Files: the program with its loader and uninstaller, and the Start menu entry.
        self.assertEqual(sorted(os.listdir(self.install_dir)),
                         ["WebView2Loader.dll", "quillion.exe", "uninstall.exe"])
        with open(EXE, "rb") as built, open(os.path.join(self.install_dir, "quillion.exe"), "rb") as installed:
            self.assertEqual(built.read(), installed.read())
        self.assertTrue(os.path.exists(os.path.join(self.start_menu, "Quillion.lnk")))

        # Keys: the file type, "Open with" for both extensions, the default, "Apps & features".
        exe = rf"{self.install_path}\quillion.exe"
        open_command = f'"{exe}" "%1"'
        for key, expected in ((rf"{CLASSES}\Quillion.Markdown\shell\open\command", open_command),
                              (rf"{CLASSES}\Quillion.Markdown\DefaultIcon", f'"{exe}",0'),
                              (rf"{CLASSES}\Applications\quillion.exe\shell\open\command", open_command),
                              (rf"{CLASSES}\.md", "Quillion.Markdown"),
                              (rf"{CLASSES}\.markdown", "Quillion.Markdown")):
            self.assertEqual(registry(key), expected, key)
        for key, value in SHARED_VALUES + [(rf"{CLASSES}\Applications\quillion.exe\SupportedTypes", ".md"),
                                           (rf"{CLASSES}\Applications\quillion.exe\SupportedTypes", ".markdown")]:
            self.assertEqual(registry(key, value), "", (key, value))
        self.assertEqual(registry(UNINSTALL, "DisplayName"), "Quillion")
        self.assertEqual(registry(UNINSTALL, "QuietUninstallString"), rf'"{self.install_path}\uninstall.exe" /S')

        # The installer carries the program's version.
        installer, program = self.version_of(INSTALLER), self.version_of(EXE)
        self.assertEqual(installer["fileVersion"], program["fileVersion"])
        self.assertEqual(installer["strings"]["ProductVersion"], program["strings"]["ProductVersion"])

        # Opening a Markdown file: Explorer runs the open command of the extension's file type
        # with the file's path. Wine's own shell reads only machine-wide file types, so the
        # command is run here as Explorer would. Without the WebView2 runtime, the program's
        # prompt is as far as it gets.
        document = os.path.join(self.folder, "notes from the field.md")
        with open(document, "w", encoding="utf-8") as f:
            f.write("# Notes\n")
        file_type = registry(rf"{CLASSES}\.md")
        command = registry(rf"{CLASSES}\{file_type}\shell\open\command")
        arguments = [part.replace("%1", windows_path(document)) for part in re.findall(r'"([^"]*)"', command)]
        self.start(*arguments)
        prompt = find_window("Missing Requirements", timeout=60)
        started = command_lines("quillion.exe")
        self.assertIn([exe, windows_path(document)], started)
        subprocess.run(["xdotool", "key", "--window", prompt, "Escape"], check=True)
        wait_until(lambda: not command_lines("quillion.exe"), "quillion.exe ended")

        # The uninstaller runs from a copy of itself, so the folder going is the sign it ended.
        status, output = wine(os.path.join(self.install_dir, "uninstall.exe"), "/S")
        self.assertEqual(status, 0, output)
        wait_until(lambda: not os.path.exists(self.install_dir), "the install folder was removed")
        self.assertFalse(os.path.exists(os.path.join(self.start_menu, "Quillion.lnk")))
        for key in OWN_KEYS:
            self.assertFalse(key_exists(key), key)
        for key, value in SHARED_VALUES:
            self.assertIsNone(registry(key, value), key)
        self.assertEqual(registry(rf"{CLASSES}\.md"), "Other.Markdown")
        self.assertFalse(key_exists(rf"{CLASSES}\.markdown"))


if __name__ == "__main__":
    unittest.main()
