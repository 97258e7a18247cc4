"""The preview shows the document's own pictures and videos, served from beside it, and
nothing else from the disk."""

import shutil
import struct
import subprocess
import unittest
import zlib
from pathlib import Path

from journey import ARTIFACTS, Journey
from app_home import wait_for
import x11


def png(width: int, height: int, colour: tuple[int, int, int]) -> bytes:
    """A plain picture of one colour, written as a PNG by hand."""
    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    row = b"\x00" + bytes(colour) * width
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height)) + chunk(b"IEND", b""))


def webm(path: Path) -> None:
    """Two seconds of GStreamer's test picture, 320 by 180, as VP8 in WebM."""
    subprocess.run([shutil.which("gst-launch-1.0") or "gst-launch-1.0", "-q", "videotestsrc", "num-buffers=20",
                    "!", "video/x-raw,width=320,height=180,framerate=10/1", "!", "vp8enc", "!", "webmmux",
                    "!", "filesink", f"location={path}"], check=True, timeout=60)


NOTES = """# Trip

![map](img/map.png)

::video[Run](clips/run%20one.webm)

![the notes themselves](trip.md) ![a missing picture](img/gone.png) ![passwd](img/passwd.png)
"""

RED = (220, 30, 30)
BLUE = (30, 60, 220)


class LocalMedia(Journey):
    def picture(self, app, alt: str) -> dict:
        """What the preview's picture with alt text shows: its address and its size once loaded
        (0 when it is broken)."""
        return app.page.run(
            "(() => { const i = [...document.querySelectorAll('.previewPane img')]"
            f".find((e) => e.alt === {alt!r});"
            " return i ? { src: i.getAttribute('src'), complete: i.complete, width: i.naturalWidth } : null; })()")

    def test_a_picture_and_a_video_beside_the_document_show_and_nothing_else_does(self):
        folder = self.home.files / "trip notes"
        (folder / "img").mkdir(parents=True)
        (folder / "clips").mkdir()
        (folder / "img" / "map.png").write_bytes(png(160, 100, RED))
        (folder / "img" / "passwd.png").symlink_to("/etc/passwd")
        webm(folder / "clips" / "run one.webm")
        notes = folder / "trip.md"
        notes.write_text(NOTES)
        app = self.start_and_settle(str(notes), notice="Opened trip.md")

        loaded = wait_for(lambda: (p := self.picture(app, "map")) and p["complete"] and p["width"] and p, 30,
                          what="the map loaded in the preview")
        self.assertEqual(loaded["width"], 160)
        self.assertRegex(loaded["src"], r"^http://127\.0\.0\.1:\d+/[0-9a-f]{32}/.*/trip%20notes/img/map\.png\?reload=\d+$")
        # The editor's text is the file's, untouched by the preview's addresses.
        self.assertEqual(app.page.editor_text(), NOTES)

        video = wait_for(lambda: app.page.run(
            "(() => { const v = document.querySelector('.previewPane video');"
            " return v && v.readyState >= 1 ? { src: v.getAttribute('src'), width: v.videoWidth,"
            " duration: v.duration } : null; })()"), 30, what="the video's metadata")
        self.assertTrue(video["src"].endswith("/trip%20notes/clips/run%20one.webm"), video["src"])
        self.assertEqual(video["width"], 320)
        self.assertAlmostEqual(video["duration"], 2.0, delta=0.2)
        # A seek near the end reads from the middle of the file.
        app.page.run("document.querySelector('.previewPane video').currentTime = 1.5")
        wait_for(lambda: app.page.run("(() => { const v = document.querySelector('.previewPane video');"
                                      " return !v.seeking && v.currentTime > 1.4 && v.readyState >= 2; })()"),
                 30, what="the video seeked to 1.5 s")

        # The document itself, a missing file and a link to a text file show as broken pictures.
        for alt in ("the notes themselves", "a missing picture", "passwd"):
            wait_for(lambda: self.picture(app, alt)["complete"], 30, what=f"{alt} to settle")
            self.assertEqual(self.picture(app, alt)["width"], 0, alt)

        ARTIFACTS.mkdir(parents=True, exist_ok=True)
        shot = ARTIFACTS / "quillion-local-media.png"
        app.page.run("document.activeElement?.blur()")
        x11.settled_screenshot(app.window, shot)
        box = app.page.run("(() => { const r = [...document.querySelectorAll('.previewPane img')]"
                           ".find((e) => e.alt === 'map').getBoundingClientRect();"
                           " return [Math.round(r.x + r.width / 2), Math.round(r.y + r.height / 2)]; })()")
        self.assertEqual(x11.pixel(shot, *box), RED)

        # Changed on disk: the next render of its block shows the new picture.
        (folder / "img" / "map.png").write_bytes(png(80, 50, BLUE))
        app.focus_editor()
        x11.press(app.window, "ctrl+Home")
        for _ in range(2):
            x11.press(app.window, "Down")
        x11.press(app.window, "End")
        x11.type_text(app.window, "!")
        wait_for(lambda: (p := self.picture(app, "map")) and p["complete"] and p["width"] == 80, 30,
                 what="the map's new content after its block rendered again")

        # And when the window comes back to the front, though its block did not change.
        (folder / "img" / "map.png").write_bytes(png(40, 25, RED))
        app.page.run("window.dispatchEvent(new FocusEvent('focus'))")
        wait_for(lambda: (p := self.picture(app, "map")) and p["complete"] and p["width"] == 40, 30,
                 what="the map's newest content after the window took the focus")

    def test_another_documents_folder_takes_its_own_pictures(self):
        first = self.home.files / "first"
        second = self.home.files / "second"
        for folder, size in ((first, 30), (second, 70)):
            folder.mkdir()
            (folder / "pic.png").write_bytes(png(size, size, BLUE))
            (folder / "doc.md").write_text("![pic](pic.png)\n")
        app = self.start_and_settle(str(first / "doc.md"), notice="Opened doc.md")
        wait_for(lambda: (p := self.picture(app, "pic")) and p["complete"] and p["width"] == 30, 30,
                 what="the first folder's picture")

        self.assertEqual(self.home.launch(str(second / "doc.md")).wait(10), 0)
        wait_for(lambda: (p := self.picture(app, "pic")) and p["complete"] and p["width"] == 70, 30,
                 what="the second folder's picture, for the same text")


if __name__ == "__main__":
    unittest.main()
