"""What a screen reader finds: the program's accessibility tree, read over AT-SPI as Orca
reads it (pyatspi), with the accessibility bus started for this journey alone."""

import subprocess
import unittest
from pathlib import Path

import gi

from journey import Journey, wait_for
import x11

gi.require_version("Gtk", "4.0")
from gi.repository import Gtk  # noqa: E402

# WebKit hands the page's tree to a GTK 4 window only from GTK 4.14 on; before that a screen
# reader finds the window and an empty web view.
GTK_WITH_PAGE_TREE = (4, 14)
GTK_HERE = (Gtk.get_major_version(), Gtk.get_minor_version())
BUS_LAUNCHER = Path("/usr/libexec/at-spi-bus-launcher")
DOCUMENT = "# Letters\n\nDear reader,\n"


def walk(node, depth=0):
    """Every accessible under node, node first. A node that goes away while it is read (the
    page redraws) ends its branch."""
    yield node
    if depth > 60:
        return
    try:
        children = [node.getChildAtIndex(index) for index in range(node.childCount)]
    except Exception:  # noqa: BLE001  the tree changed under the walk
        return
    for child in children:
        if child is not None:
            yield from walk(child, depth + 1)


@unittest.skipUnless(GTK_HERE >= GTK_WITH_PAGE_TREE,
                     f"screen readers reach the page only with GTK {GTK_WITH_PAGE_TREE[0]}."
                     f"{GTK_WITH_PAGE_TREE[1]} or newer (Debian 13); this system has "
                     f"{GTK_HERE[0]}.{GTK_HERE[1]}")
class ScreenReader(Journey):
    def setUp(self):
        super().setUp()
        # The private session bus starts nothing on demand: the accessibility bus is started
        # here, as a desktop session starts it, and ends with the journey.
        launcher = subprocess.Popen([str(BUS_LAUNCHER), "--launch-immediately"],
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (launcher.terminate(), launcher.wait()))
        import pyatspi  # connects to the bus on first use
        self.pyatspi = pyatspi
        wait_for(self._bus_is_up, 20, what="the accessibility bus")

    def _bus_is_up(self) -> bool:
        result = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                                capture_output=True, text=True)
        return result.returncode == 0

    def application(self, pid: int):
        desktop = self.pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.get_process_id() == pid:
                return app
        return None

    def find(self, root, matches, what: str):
        def found():
            return next((node for node in walk(root) if _safely(matches, node)), None)
        return wait_for(found, 30, interval=0.5, what=what)

    def test_the_editor_its_text_the_toolbar_and_the_caret_are_in_the_tree(self):
        notes = self.home.write("letters.md", DOCUMENT)
        # The program as a desktop session starts it: accessibility on.
        app = self.start(str(notes), notice="Opened letters.md", GTK_A11Y=None, NO_AT_BRIDGE=None)
        role = self.pyatspi

        tree = wait_for(lambda: self.application(app.process.pid), 30,
                        what="the program on the accessibility bus")
        editor = self.find(tree, lambda node: node.name == "Markdown editor"
                           and "Text" in node.get_interfaces(), "the editor named Markdown editor")
        text = editor.queryText()
        read = text.getText(0, -1)
        for line in ("# Letters", "Dear reader,"):
            self.assertIn(line, read)

        for name in ("Bold", "Italic", "Heading 1", "Undo", "Table"):
            button = self.find(tree, lambda node, name=name: node.name == name
                               and node.getRole() == role.ROLE_PUSH_BUTTON, f"the toolbar's {name} button")
            self.assertEqual(button.getRole(), role.ROLE_PUSH_BUTTON)

        app.key("ctrl+Home")
        wait_for(lambda: text.caretOffset == 0, 10, what="the caret at the start")
        x11.type_text(app.window, "Hi ")
        wait_for(lambda: text.caretOffset == 3, 10, what="the caret after the three typed characters")
        self.assertTrue(text.getText(0, -1).startswith("Hi # Letters"))
        app.key("End")
        line = len("Hi # Letters")
        wait_for(lambda: text.caretOffset == line, 10, what="the caret at the end of the first line")


def _safely(matches, node) -> bool:
    try:
        return bool(matches(node))
    except Exception:  # noqa: BLE001  a node gone from the tree matches nothing
        return False


if __name__ == "__main__":
    unittest.main()
