"""A tiny W3C WebDriver client for WebKitWebDriver driving the program (which must allow it:
QUILLION_AUTOMATION=1). Scripts, the DOM and screenshots only: WebDriver's own pointer and
key input does not reach GTK 4 programs, so real input goes through x11.py."""

import base64
import json
import socket
import subprocess
import time
import urllib.error
import urllib.request


def _free_port() -> int:
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class WebDriverError(AssertionError):
    pass


class Driver:
    """Starts WebKitWebDriver, which starts the program with args; env is the program's too."""

    def __init__(self, program: str, args: list[str], env: dict, driver: str = "/usr/bin/WebKitWebDriver"):
        self.port = _free_port()
        self.process = subprocess.Popen(
            [driver, f"--port={self.port}"], env=env,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
        )
        self.base = f"http://127.0.0.1:{self.port}"
        self._wait_until_listening()
        capabilities = {"webkitgtk:browserOptions": {"binary": program, "args": args}}
        answer = self._request("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}})
        self.session = f"/session/{answer['sessionId']}"

    def _wait_until_listening(self, timeout: float = 10.0) -> None:
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=0.5):
                    return
            except OSError:
                time.sleep(0.1)
        raise WebDriverError("WebKitWebDriver did not start listening")

    def _request(self, method: str, path: str, body: dict | None = None):
        data = json.dumps(body if body is not None else {}).encode() if method == "POST" else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=60) as response:
                return json.loads(response.read())["value"]
        except urllib.error.HTTPError as error:
            raise WebDriverError(f"{method} {path}: {error.read().decode(errors='replace')}") from None

    def run(self, script: str, *args):
        """Runs script (a function body) in the page and returns what it returns."""
        return self._request("POST", f"{self.session}/execute/sync", {"script": script, "args": list(args)})

    def run_async(self, script: str, *args):
        """Runs script (an async function body; its result is the answer) in the page."""
        wrapper = ("const done = arguments[arguments.length - 1];"
                   f"(async (...args) => {{ {script} }})(...Array.from(arguments).slice(0, -1))"
                   ".then(done, (error) => done({ thrown: String(error) }));")
        return self._request("POST", f"{self.session}/execute/async", {"script": wrapper, "args": list(args)})

    def url(self) -> str:
        return self._request("GET", f"{self.session}/url")

    def screenshot(self, path) -> None:
        """WebKit's own snapshot of the page. On WebKitGTK 2.50 under Xvfb it can show an
        earlier paint than the window does; x11.screenshot shows what is on screen."""
        png = base64.b64decode(self._request("GET", f"{self.session}/screenshot"))
        with open(path, "wb") as file:
            file.write(png)

    def quit(self) -> None:
        try:
            self._request("DELETE", self.session)
        except (WebDriverError, OSError):
            pass
        self.process.terminate()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
