"""The Win32 shell and quillion.exe under wine, on the X display the run provides.

Each case starts the programs as a user would, drives their windows through XTEST with
xdotool, and reads what they print: the probe (win_shell_probe.exe: the real window,
hand-over, dialogs and close path without a web view) one line per event, quillion.exe its
standard log. Screenshots land in QUILLION_ARTIFACTS.
"""
import json
import os
import re
import subprocess
import tempfile
import threading
import time
import unittest

WINE = os.environ.get("QUILLION_WINE", "wine")
PROBE = os.environ.get("QUILLION_PROBE", "")
RESOURCES_PROBE = os.environ.get("QUILLION_RESOURCES_PROBE", "")
EXE = os.environ.get("QUILLION_EXE", "")
ARTIFACTS = os.environ.get("QUILLION_ARTIFACTS", tempfile.gettempdir())
LOG_LINE = re.compile(r"^\d{4}/\d\d/\d\d \d\d:\d\d:\d\d (.*)$")


def windows_path(path):
    """A path of this machine as wine's programs see it (drive Z: is the root)."""
    return "Z:" + path.replace("/", "\\")


class Program:
    """A Windows program under wine, its output collected line by line."""

    def __init__(self, exe, *args, cwd=None):
        self.process = subprocess.Popen([WINE, exe, *args], cwd=cwd or tempfile.gettempdir(),
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, encoding="utf-8", errors="replace")
        self.stdout, self.stderr = [], []
        self._readers = [threading.Thread(target=self._read, args=(stream, lines), daemon=True)
                         for stream, lines in ((self.process.stdout, self.stdout),
                                               (self.process.stderr, self.stderr))]
        for reader in self._readers:
            reader.start()

    @staticmethod
    def _read(stream, lines):
        for line in stream:
            lines.append(line.rstrip("\r\n"))

    def wait_for_line(self, pattern, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            for line in list(self.stdout):
                if re.search(pattern, line):
                    return line
            if self.process.poll() is not None and not any(r.is_alive() for r in self._readers):
                break
            time.sleep(0.1)
        raise AssertionError(f"no line matching {pattern!r}; stdout {self.stdout}, stderr {self.stderr}")

    def finish(self, timeout=30):
        status = self.process.wait(timeout=timeout)
        for reader in self._readers:
            reader.join(timeout=5)
        return status

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def find_window(title, timeout=30):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.2)
    raise AssertionError(f"no window titled {title!r} appeared")


def find_other_window(title, other, timeout=20):
    """A visible window titled title other than other."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(title)}$"],
                               capture_output=True, text=True).stdout.split()
        window = next((window for window in found if window != other), None)
        if window is not None:
            return window
        time.sleep(0.2)
    raise AssertionError(f"no second window titled {title!r} appeared")


def press(window, *keys):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False, capture_output=True)
    subprocess.run(["xdotool", "key", "--window", window, *keys], check=True)


def type_text(window, text):
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False, capture_output=True)
    subprocess.run(["xdotool", "type", "--window", window, "--delay", "20", text], check=True)


def screenshot(name):
    os.makedirs(ARTIFACTS, exist_ok=True)
    subprocess.run(["import", "-window", "root", os.path.join(ARTIFACTS, f"windows-{name}.png")],
                   check=False, capture_output=True)


class WineCase(unittest.TestCase):
    def setUp(self):
        if not os.environ.get("DISPLAY"):
            self.fail("needs an X display: run through scripts/test-windows.sh")
        self.programs = []
        self.folder = tempfile.mkdtemp(prefix="quillion-win-")

    def tearDown(self):
        for program in self.programs:
            program.kill()

    def start(self, exe, *args, cwd=None):
        program = Program(exe, *args, cwd=cwd)
        self.programs.append(program)
        return program


class WindowTest(WineCase):
    def test_opensWithTitleSizeAndBackground(self):
        probe = self.start(PROBE, "window")
        self.assertEqual(probe.wait_for_line("^window shown"), "window shown 1180x760 at least 820x560 at 96 dpi")
        window = find_window("Quillion")
        geometry = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        width = int(re.search(r"Width: (\d+)", geometry).group(1))
        height = int(re.search(r"Height: (\d+)", geometry).group(1))
        # The X window is the client area; the frame takes the rest of 1180 by 760.
        self.assertTrue(1100 <= width <= 1180 and 680 <= height <= 760, (width, height))
        left = int(re.search(r"Absolute upper-left X: +(-?\d+)", geometry).group(1))
        screen = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True).stdout
        screen_width = int(re.search(r"Width: (\d+)", screen).group(1))
        self.assertLess(abs((left + width / 2) - screen_width / 2), 12, "not centred")
        # The window's own background before any page paints: #12161C.
        pixel = subprocess.run(["import", "-window", window, "-crop", "1x1+600+400", "txt:-"],
                               capture_output=True, text=True).stdout
        self.assertIn("srgb(18,22,28)", pixel.lower())
        screenshot("window")
        self.start(PROBE, "quit").finish()
        self.assertEqual(probe.finish(), 0)

    def test_at150PercentSizesAreScaled(self):
        desktop = r"HKCU\Control Panel\Desktop"
        subprocess.run([WINE, "reg", "add", desktop, "/v", "LogPixels", "/t", "REG_DWORD", "/d", "144", "/f"],
                       check=True, capture_output=True)
        try:
            probe = self.start(PROBE, "close-answered")
            self.assertEqual(probe.wait_for_line("^window shown"),
                             "window shown 1770x1140 at least 1230x840 at 144 dpi")
            self.assertEqual(probe.finish(), 0)
        finally:
            subprocess.run([WINE, "reg", "delete", desktop, "/v", "LogPixels", "/f"], capture_output=True)

    def test_aSecondLaunchHandsOverAndEnds(self):
        first = self.start(PROBE, "window")
        first.wait_for_line("^window shown")
        second = self.start(PROBE, "window", "Notizen ü.md", "-x", cwd=self.folder)
        self.assertEqual(second.finish(), 0)
        self.assertIn("handed over", second.stdout)
        line = first.wait_for_line("^hand-over: ")
        self.assertIn('"args":["window","Notizen ü.md","-x"]', line)
        self.assertIn('"workingDirectory":' + '"' + windows_path(self.folder).replace("\\", "\\\\") + '"', line)
        self.start(PROBE, "quit").finish()
        self.assertEqual(first.finish(), 0)
        self.assertIn("closed", first.stdout)

    def test_aCloseWaitsForThePageAtMostTheGrace(self):
        waited = {}
        for mode in ("close-answered", "close-unanswered"):
            probe = self.start(PROBE, mode)
            waited[mode] = int(re.search(r"(\d+) ms", probe.wait_for_line("^closed", timeout=30)).group(1))
            self.assertEqual(probe.finish(), 0)
        # Taking the window down costs wine the same in both; the difference is the wait
        # for a page that never answers, 3 s.
        extra = waited["close-unanswered"] - waited["close-answered"]
        self.assertTrue(2500 <= extra <= 4500, waited)

    def test_editsThePageCouldNotKeepAreToldBeforeTheWindowGoes(self):
        probe = self.start(PROBE, "close-lost")
        probe.wait_for_line("^telling of the lost edits", timeout=30)
        box = find_window("Edits not kept")
        screenshot("lost-edits-message")
        self.assertTrue(box)
        probe.wait_for_line("^the message closed by itself", timeout=30)
        # The message, not the grace, decided when the window went.
        waited = int(re.search(r"(\d+) ms", probe.wait_for_line("^closed", timeout=30)).group(1))
        self.assertGreaterEqual(waited, 4500)
        self.assertEqual(probe.finish(), 0)

    def test_aPageThatNeverAnswersIsToldOfWhenItsEditsAreLost(self):
        probe = self.start(PROBE, "close-unanswered-lost")
        probe.wait_for_line("^the grace ran out", timeout=30)
        self.assertTrue(find_window("Edits not kept"))
        probe.wait_for_line("^the message closed by itself", timeout=30)
        # The grace, then the message, before the window went.
        waited = int(re.search(r"(\d+) ms", probe.wait_for_line("^closed", timeout=30)).group(1))
        self.assertGreaterEqual(waited, 4300)
        self.assertEqual(probe.finish(), 0)


class DialogTest(WineCase):
    def test_openAnswersOkAndCancel(self):
        chosen = os.path.join(self.folder, "pick.md")
        with open(chosen, "w") as file:
            file.write("# Pick\n")
        probe = self.start(PROBE, "open-dialog")
        dialog = find_window("Open Markdown File")
        screenshot("open-dialog")
        type_text(dialog, windows_path(chosen))
        press(dialog, "Return")
        self.assertEqual(probe.wait_for_line("^answer: |^cancelled|^error: "), "answer: " + windows_path(chosen))
        self.assertEqual(probe.finish(), 0)

        probe = self.start(PROBE, "open-dialog")
        press(find_window("Open Markdown File"), "Escape")
        self.assertEqual(probe.wait_for_line("^answer: |^cancelled|^error: "), "cancelled")
        self.assertEqual(probe.finish(), 0)

    def test_saveAnswersOkWithTheDefaultExtensionAndCancel(self):
        probe = self.start(PROBE, "save-dialog", windows_path(self.folder), "Untitled.md")
        dialog = find_window("Save Markdown File")
        screenshot("save-dialog")
        # The proposed name, replaced by a name without an extension.
        press(dialog, "End", "shift+Home", "BackSpace")
        type_text(dialog, "notes")
        press(dialog, "Return")
        self.assertEqual(probe.wait_for_line("^answer: |^cancelled|^error: "),
                         "answer: " + windows_path(os.path.join(self.folder, "notes.md")))
        self.assertEqual(probe.finish(), 0)

        probe = self.start(PROBE, "save-dialog", windows_path(self.folder), "Untitled.md")
        press(find_window("Save Markdown File"), "Escape")
        self.assertEqual(probe.wait_for_line("^answer: |^cancelled|^error: "), "cancelled")
        self.assertEqual(probe.finish(), 0)

    def test_saveAsksAboutReplacingTheFileItWillWrite(self):
        # (files there, name typed, "All Files" selected, key for the question or None when
        # none may come, the file named in the question, the answer)
        cases = [
            (["exists.md"], "exists", False, "Return", "exists.md", "exists.md"),
            (["notes.md"], "notes", False, "y", "notes.md", "notes.md"),
            (["notes.md"], "notes", False, "n", "notes.md", None),
            (["notes.txt.md"], "notes.txt", True, "y", "notes.txt.md", "notes.txt.md"),
            (["notes.txt"], "notes.txt", True, None, None, "notes.txt.md"),
        ]
        for files, typed, all_files, key, asked, answered in cases:
            with self.subTest(files=files, typed=typed, all_files=all_files, key=key):
                folder = tempfile.mkdtemp(prefix="quillion-win-")
                for name in files:
                    with open(os.path.join(folder, name), "w") as file:
                        file.write("old")
                probe = self.start(PROBE, "save-dialog", windows_path(folder), "Untitled.md")
                try:
                    self.ask_and_answer(probe, folder, typed, all_files, key, asked, answered)
                finally:
                    # A probe left running by a failed case would take the next case's launch.
                    probe.kill()

    def ask_and_answer(self, probe, folder, typed, all_files, key, asked, answered):
        """Names the file typed, answers the question, if any, with key, and reads the answer."""
        dialog = find_window("Save Markdown File")
        press(dialog, "End", "shift+Home", "BackSpace")
        type_text(dialog, typed)
        if all_files:
            # From the name to the file types, the second of which is "All Files".
            press(dialog, "Tab", "Down")
            screenshot("save-all-files")
        press(dialog, "Return")
        if key is not None:
            self.assertEqual(probe.wait_for_line("^question: |^answer: |^cancelled|^error: "),
                             f"question: A file named \u201c{asked}\u201d already exists. "
                             "Do you want to replace it?")
            # The question comes in a window of its own, under the dialog's title.
            question = find_other_window("Save Markdown File", dialog)
            screenshot("save-replace-question")
            press(question, key)
        if answered is None:
            # No keeps the dialog open, for another name or Cancel.
            press(find_window("Save Markdown File"), "Escape")
            expected = "cancelled"
        else:
            expected = "answer: " + windows_path(os.path.join(folder, answered))
        self.assertEqual(probe.wait_for_line("^answer: |^cancelled|^error: "), expected)
        self.assertEqual(probe.finish(), 0)
        self.assertEqual(len([line for line in probe.stdout if line.startswith("question: ")]),
                         0 if key is None else 1, probe.stdout)

    def test_saveRefusesAMissingStartFolder(self):
        missing = windows_path(os.path.join(self.folder, "gone"))
        probe = self.start(PROBE, "save-dialog", missing, "a.md")
        self.assertEqual(probe.wait_for_line("^answer: |^cancelled|^error: "),
                         f"error: default directory '{missing}' does not exist")
        self.assertEqual(probe.finish(), 0)


class PrintTest(WineCase):
    def test_exportAsPdfHandsThePrinterThePageBesideThePdf(self):
        probe = self.start(PROBE, "print-pdf", windows_path(self.folder))
        page_uri = "file:///" + windows_path(os.path.join(self.folder, "export.html")).replace("\\", "/")
        printing = probe.wait_for_line("^print: |^error: ")
        self.assertTrue(printing.startswith("print: "), printing)
        self.assertEqual(printing.lower(), f"print: {page_uri} to a PDF on letter on the window's thread".lower())
        # Relative addresses keep pointing beside the document, whose address is escaped.
        self.assertEqual(probe.wait_for_line("^page: "),
                         'page: <!doctype html><html><head><base href="file:///C:/docs/notes&amp;more.pdf">'
                         '<title>Notes</title></head><body><img src="a b.png"></body></html>')
        self.assertEqual(probe.wait_for_line("^printed|^error: "), "printed")
        with open(os.path.join(self.folder, "export.pdf"), "rb") as pdf:
            self.assertTrue(pdf.read().startswith(b"%PDF"))
        self.assertEqual(probe.finish(), 0)

    def test_printShowsThePageWithTheExportsPaperAndRemovesItAfter(self):
        probe = self.start(PROBE, "print-dialog")
        printing = probe.wait_for_line("^print: |^error: ")
        self.assertRegex(printing, r"^print: file:///.*/print\.html with the dialog on the window's thread$")
        self.assertEqual(probe.wait_for_line("^page: "),
                         "page: <!doctype html><html><head><style>@page { size: A4; margin: 20mm; }</style>"
                         "<title>Notes</title></head><body><p>Hello</p></body></html>")
        self.assertEqual(probe.wait_for_line("^printed|^not known|^error: "), "not known to be printed")
        self.assertEqual(probe.wait_for_line("^page "), "page removed")
        self.assertEqual(probe.finish(), 0)


class RuntimeTest(WineCase):
    """quillion.exe itself: wine has no WebView2 runtime, so it asks to install one."""

    def log_lines(self, program):
        return [LOG_LINE.match(line).group(1) for line in program.stderr if LOG_LINE.match(line)]

    def test_cancelLogsAndEndsWithStatus1(self):
        program = self.start(EXE)
        prompt = find_window("Missing Requirements")
        screenshot("missing-requirements")
        press(prompt, "Escape")
        self.assertEqual(program.finish(), 1)
        self.assertEqual(self.log_lines(program), ["WebView2 runtime not installed"])

    def test_okFailsToDownloadShowsErrorAndEndsWithStatus1(self):
        # Connections are refused in this prefix, so the download fails the same way here
        # and on a machine with a network.
        settings = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Internet Settings"
        for name, kind, value in (("ProxyEnable", "REG_DWORD", "1"), ("ProxyServer", "REG_SZ", "127.0.0.1:9")):
            written = subprocess.run([WINE, "reg", "add", settings, "/v", name, "/t", kind, "/d", value, "/f"],
                                     capture_output=True, text=True, errors="replace")
            self.assertEqual(written.returncode, 0, f"reg add {name}: {written.stdout} {written.stderr}")
        try:
            program = self.start(EXE)
            press(find_window("Missing Requirements"), "Return")
            error = find_window("Error", timeout=60)
            screenshot("download-error")
            press(error, "Return")
            self.assertEqual(program.finish(), 1)
            logged = self.log_lines(program)
            self.assertEqual(len(logged), 1, program.stderr)
            self.assertTrue(logged[0].startswith("the WebView2 runtime installer could not be downloaded: "),
                            logged)
        finally:
            subprocess.run([WINE, "reg", "delete", settings, "/v", "ProxyEnable", "/f"], capture_output=True)
            subprocess.run([WINE, "reg", "delete", settings, "/v", "ProxyServer", "/f"], capture_output=True)


class ResourcesTest(WineCase):
    """Read back through the system's own calls, as Explorer and the loader see them."""

    def read(self, *args):
        probe = self.start(RESOURCES_PROBE, *args)
        self.assertEqual(probe.finish(), 0, probe.stderr)
        return json.loads(probe.stdout[-1])

    def test_theProgramCarriesItsManifestIconsAndVersion(self):
        resources = self.read(windows_path(EXE))
        version = resources["version"]
        self.assertEqual((version["fileVersion"], version["productVersion"], version["fileType"]),
                         ("1.0.0.0", "0.0.0.0", 1))  # 1: an application
        self.assertEqual(version["translation"], "000004b0")
        self.assertEqual({name: version["strings"][name]
                          for name in ("ProductName", "FileDescription", "ProductVersion", "Comments")},
                         {"ProductName": "Quillion", "FileDescription": "Quillion", "ProductVersion": "1.0.0",
                          "Comments": "Quillion opens, previews, and edits Markdown files with a fast desktop workflow."})
        self.assertTrue(version["strings"]["CompanyName"] and version["strings"]["LegalCopyright"])
        self.assertEqual([(icon["size"], icon["bitsPerPixel"], icon["present"]) for icon in resources["icons"]],
                         [(size, 32, True) for size in (256, 128, 48, 32, 16)])
        manifest = resources["manifest"]
        for expected in ('<assemblyIdentity type="win32" name="Quillion" version="1.0.0.0" processorArchitecture="*"/>',
                         'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"',
                         ">true</dpiAware>", ">permonitorv2,system</dpiAwareness>",
                         ">UTF-8</activeCodePage>", 'level="asInvoker" uiAccess="false"',
                         "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",
                         "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"):
            self.assertIn(expected, manifest)

    def test_theManifestTakesEffect(self):
        # The probe carries the same resources as the program.
        self.assertEqual(self.read("--self"), {"codePage": 65001, "dpiAwareness": 2, "commonControls6": True})


if __name__ == "__main__":
    unittest.main()
