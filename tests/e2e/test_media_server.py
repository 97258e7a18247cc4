"""The preview's media server holds against any other local process: one that opens a
thousand connections, sends large bodies, or reads a file while it is cut short."""

import re
import resource
import socket
import subprocess
import time
import unittest
from contextlib import contextmanager
from pathlib import Path

from journey import Journey
from app_home import wait_for
from test_media import png

NOTES = "# Notes\n\n![map](map.png)\n"


@contextmanager
def soft_descriptor_limit(soft: int):
    """Programs started inside get this soft limit on open descriptors, under the same hard one."""
    before = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (soft, before[1]))
    try:
        yield before[1]
    finally:
        resource.setrlimit(resource.RLIMIT_NOFILE, before)


def resident_kib(pid: int) -> int:
    status = Path(f"/proc/{pid}/status").read_text()
    return int(re.search(r"^VmRSS:\s+(\d+) kB", status, re.M).group(1))


def open_descriptors(pid: int) -> int:
    return len(list(Path(f"/proc/{pid}/fd").iterdir()))


def served_connections(port: int) -> int:
    """The server's ends of the connections to port that are open."""
    established = "01"
    lines = Path("/proc/net/tcp").read_text().splitlines()[1:]
    return sum(1 for line in lines
               if int(line.split()[1].split(":")[1], 16) == port and line.split()[3] == established)


def send_until_refused(connection: socket.socket, data: bytes, limit: int) -> int:
    """Sends data over and over up to limit bytes; returns how many went out before the
    other side closed the connection."""
    sent = 0
    try:
        while sent < limit:
            sent += connection.send(data[: limit - sent])
    except OSError:
        pass
    return sent


def closed_by_server(connection: socket.socket, timeout: float) -> bool:
    connection.settimeout(timeout)
    try:
        while connection.recv(1 << 16):
            pass
        return True
    except ConnectionError:
        return True
    except socket.timeout:
        return False


class MediaServer(Journey):
    def open_notes(self):
        folder = self.home.files / "notes"
        folder.mkdir()
        (folder / "map.png").write_bytes(png(20, 10, (200, 0, 0)))
        notes = folder / "notes.md"
        notes.write_text(NOTES)
        app = self.start_and_settle(str(notes), notice="Opened notes.md")
        source = wait_for(lambda: app.page.run(
            "document.querySelector('.previewPane img')?.complete &&"
            " document.querySelector('.previewPane img').getAttribute('src')"), 30, what="the map in the preview")
        found = re.match(r"^http://127\.0\.0\.1:(\d+)/([0-9a-f]{32})/", source)
        self.assertTrue(found, source)
        return app, notes, int(found.group(1)), found.group(2)

    def connect(self, port: int) -> socket.socket:
        connection = socket.create_connection(("127.0.0.1", port), timeout=2)
        self.addCleanup(connection.close)
        return connection

    def test_a_thousand_idle_connections_leave_autosave_its_descriptors(self):
        with soft_descriptor_limit(256) as hard:
            app, notes, port, _ = self.open_notes()
        pid = app.process.pid
        limits = Path(f"/proc/{pid}/limits").read_text()
        self.assertRegex(limits, rf"Max open files\s+{hard}\s+{hard}", "the soft limit is raised to the hard one")
        # Now a limit the program cannot raise, which a thousand connections would use up.
        subprocess.run(["prlimit", f"--pid={pid}", "--nofile=1024:1024"], check=True)

        # As fast as the server takes them; one that does not take more stops it.
        idle, refused = [], 0
        while len(idle) < 1000 and refused < 3:
            try:
                idle.append(self.connect(port))
            except OSError:
                refused += 1
        app.type_into_editor("typed while a thousand connections wait")
        self.wait_for_file(notes, (NOTES + "typed while a thousand connections wait").encode())
        self.assertEqual(len(idle), 1000)
        self.assertLess(open_descriptors(pid), 400, "the program holds a descriptor for every connection")
        # Those over the cap are closed as soon as they are taken, the rest once they have
        # sat silent.
        wait_for(lambda: served_connections(port) == 0, 60, interval=0.5,
                 what="the server to let every connection go")
        self.assertTrue(closed_by_server(idle[0], 1))

    def test_a_picture_shows_while_slow_connections_crowd_the_server(self):
        app, notes, port, _ = self.open_notes()
        (notes.parent / "second.png").write_bytes(png(12, 8, (0, 160, 0)))
        # Another local process: more connections than the server keeps, each one byte into
        # a request it never finishes.
        for _ in range(64):
            self.connect(port).sendall(b"G")
        app.type_into_editor("\n![second](second.png)\n")
        width = wait_for(lambda: app.page.run(
            "document.querySelector('.previewPane img[alt=second]')?.complete &&"
            " String(document.querySelector('.previewPane img[alt=second]').naturalWidth)"),
            30, what="the second picture to finish loading")
        self.assertEqual(width, "12", "the picture shows broken")

    def test_large_bodies_are_refused_unread(self):
        app, _, port, token = self.open_notes()
        pid = app.process.pid
        before = resident_kib(pid)
        chunk = b"x" * (1 << 20)
        path = f"/{token}/{self.home.files}/notes/map.png"

        wrong_host = self.connect(port)
        wrong_host.sendall(f"POST {path} HTTP/1.1\r\nHost: evil.example:{port}\r\n"
                           f"Content-Length: {512 << 20}\r\n\r\n".encode())
        sent = send_until_refused(wrong_host, chunk, 256 << 20)
        self.assertLess(sent, 64 << 20, "the server read the body of a request it refuses")

        unfinished = []
        for _ in range(4):
            connection = self.connect(port)
            connection.sendall(f"POST {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
                               f"Content-Length: {256 << 20}\r\n\r\n".encode())
            self.assertLess(send_until_refused(connection, chunk, 128 << 20), 64 << 20)
            unfinished.append(connection)
        time.sleep(1)
        grown = resident_kib(pid) - before
        print(f"resident before {before} KiB, after {before + grown} KiB", flush=True)
        self.assertLess(grown, 64 << 10, f"the program grew by {grown} KiB")
        self.assertTrue(all(closed_by_server(connection, 5) for connection in [wrong_host, *unfinished]))

    def test_a_file_cut_short_while_served_ends_its_response(self):
        app, notes, port, token = self.open_notes()
        clip = notes.parent / "clip.webm"
        header = b"\x1a\x45\xdf\xa3\x8f\x42\x82\x84webm"
        clip.write_bytes(header + bytes((50 << 20) - len(header)))
        connection = self.connect(port)
        connection.sendall(f"GET /{token}{clip} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n".encode())
        received = b""
        while len(received) < (4 << 20):
            received += connection.recv(1 << 16)
        self.assertTrue(received.startswith(b"HTTP/1.1 200"), received[:200])
        self.assertIn(b"Content-Length: 52428800", received)
        with open(clip, "r+b") as file:
            file.truncate(4 << 20)
        connection.settimeout(10)
        try:
            while data := connection.recv(1 << 20):
                received += data
        except socket.timeout:
            self.fail(f"the answer stalled after {len(received)} bytes of a file cut short")
        self.assertLess(len(received), 50 << 20)


if __name__ == "__main__":
    unittest.main()
