"""Reads the page of a program that runs as a user runs it (one instance, its own storage)
through WebKit's remote inspector: QUILLION_INSPECTOR=1 with WEBKIT_INSPECTOR_HTTP_SERVER set
to inspector_address(port). Scripts and the DOM only; input goes through x11.py.

The inspector speaks its JSON protocol over a WebSocket; the few lines of that protocol a
client needs are written out here so the tests keep to Python's standard library."""

import base64
import json
import os
import re
import socket
import struct
import time
import urllib.request


class InspectorError(AssertionError):
    pass


def free_port() -> int:
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def inspector_address(port: int) -> str:
    return f"127.0.0.1:{port}"


class _WebSocket:
    def __init__(self, host: str, port: int, path: str):
        self.sock = socket.create_connection((host, port), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(
            f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
            f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n".encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise InspectorError("the inspector closed the connection during the handshake")
            head += chunk
        head, self.buffer = head.split(b"\r\n\r\n", 1)
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise InspectorError(f"the inspector refused the WebSocket: {head[:200]!r}")

    def _read(self, count: int) -> bytes:
        while len(self.buffer) < count:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise InspectorError("the inspector closed the connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:count], self.buffer[count:]
        return data

    def send(self, text: str) -> None:
        payload = text.encode()
        header = bytes([0x81])
        if len(payload) < 126:
            header += bytes([0x80 | len(payload)])
        elif len(payload) < 1 << 16:
            header += bytes([0x80 | 126]) + struct.pack("!H", len(payload))
        else:
            header += bytes([0x80 | 127]) + struct.pack("!Q", len(payload))
        mask = os.urandom(4)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def receive(self) -> str:
        message = b""
        while True:
            first, second = self._read(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack("!H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack("!Q", self._read(8))[0]
            mask = self._read(4) if second & 0x80 else b""
            payload = self._read(length)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            opcode = first & 0x0F
            if opcode == 0x8:
                raise InspectorError("the inspector closed the connection")
            if opcode in (0x9, 0xA):
                continue
            message += payload
            if first & 0x80:
                return message.decode()

    def close(self) -> None:
        self.sock.close()


class Inspector:
    """The page of a running program, reached through its inspector server on port."""

    def __init__(self, port: int, timeout: float = 20.0):
        self.port = port
        self._next_id = 0
        socket_path = self._page_socket(timeout)
        self.ws = _WebSocket("127.0.0.1", port, socket_path)
        self.target = None
        while self.target is None:
            message = json.loads(self.ws.receive())
            if message.get("method") == "Target.targetCreated":
                info = message["params"]["targetInfo"]
                if info.get("type") == "page":
                    self.target = info["targetId"]

    def _page_socket(self, timeout: float) -> str:
        deadline = time.monotonic() + timeout
        while True:
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/", timeout=5) as answer:
                    listing = answer.read().decode()
                found = re.search(r"/socket/\d+/\d+/WebPage", listing)
                if found:
                    return found.group(0)
            except OSError:
                pass
            if time.monotonic() > deadline:
                raise InspectorError(f"no inspectable page on port {self.port} after {timeout} s")
            time.sleep(0.2)

    def run(self, expression: str):
        """Evaluates a JavaScript expression in the page and returns its value (as JSON)."""
        self._next_id += 1
        inner = {"id": self._next_id, "method": "Runtime.evaluate",
                 "params": {"expression": expression, "returnByValue": True}}
        self.ws.send(json.dumps({"id": self._next_id, "method": "Target.sendMessageToTarget",
                                 "params": {"targetId": self.target, "message": json.dumps(inner)}}))
        while True:
            message = json.loads(self.ws.receive())
            if message.get("method") != "Target.dispatchMessageFromTarget":
                if "error" in message and message.get("id") == self._next_id:
                    raise InspectorError(message["error"].get("message", str(message)))
                continue
            answer = json.loads(message["params"]["message"])
            if answer.get("id") != self._next_id:
                continue
            if "error" in answer:
                raise InspectorError(answer["error"].get("message", str(answer)))
            result = answer["result"]
            if result.get("wasThrown"):
                raise InspectorError(f"{expression!r} threw {result['result'].get('description')}")
            return result["result"].get("value")

    def close(self) -> None:
        self.ws.close()
