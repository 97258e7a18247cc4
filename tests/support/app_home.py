"""A private home for one run of the program under test: its own HOME and XDG folders in a
temporary directory, so a test never reads or writes the user's real profile or files."""

import os
import shutil
import subprocess
import tempfile
import time
from pathlib import Path


class AppHome:
    def __init__(self, program: str):
        self.program = program
        self.root = Path(tempfile.mkdtemp(prefix="quillion-window-test-"))
        self.home = self._folder("home")
        self.data = self._folder("data")
        self.config = self._folder("config")
        self.cache = self._folder("cache")
        self.runtime = self._folder("runtime")
        self.runtime.chmod(0o700)
        self.files = self._folder("files")
        self.output = self._folder("output")
        self.processes: list[subprocess.Popen] = []

    def _folder(self, name: str) -> Path:
        path = self.root / name
        path.mkdir()
        return path

    def env(self, **extra: str | None) -> dict:
        """The process environment with this home's folders; extra overrides, None removes."""
        env = dict(os.environ)
        env.update(
            HOME=str(self.home),
            XDG_DATA_HOME=str(self.data),
            XDG_CONFIG_HOME=str(self.config),
            XDG_CACHE_HOME=str(self.cache),
            XDG_RUNTIME_DIR=str(self.runtime),
            # No accessibility bus exists on the private session bus; asking for one only
            # adds warnings and delay.
            GTK_A11Y="none",
            NO_AT_BRIDGE="1",
        )
        for name in ("QUILLION_AUTOMATION", "QUILLION_INSPECTOR", "BROWSER"):
            env.pop(name, None)
        for name, value in extra.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        return env

    def write(self, relative: str, text: str) -> Path:
        path = self.files / relative
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)
        return path

    def launch(self, *args: str, cwd: Path | None = None, **env: str | None) -> subprocess.Popen:
        """Starts the program. Its output goes to files, never to pipes: a pipe read only at
        the end fills up (the web process writes a few hundred bytes for every media element
        that finds no sound card), and the program then blocks on its next write."""
        number = len(self.processes)
        with open(self.output / f"{number}.out", "w") as out, open(self.output / f"{number}.err", "w") as err:
            process = subprocess.Popen(
                [self.program, *args],
                cwd=cwd or self.files,
                env=self.env(**env),
                stdout=out,
                stderr=err,
            )
        self.processes.append(process)
        return process

    def errors_of(self, process: subprocess.Popen) -> str:
        """What process has written to its error stream so far."""
        return (self.output / f"{self.processes.index(process)}.err").read_text(errors="replace")

    def install_url_handler(self, scheme: str) -> Path:
        """Makes a fake program the default handler of scheme; returns the file it appends
        every address it is given to."""
        received = self.root / f"{scheme}-handler.log"
        script = self.root / f"{scheme}-handler.sh"
        script.write_text(f'#!/bin/sh\nprintf "%s\\n" "$1" >> "{received}"\n')
        script.chmod(0o755)
        applications = self.data / "applications"
        applications.mkdir(exist_ok=True)
        desktop = f"quillion-test-{scheme}-handler.desktop"
        (applications / desktop).write_text(
            "[Desktop Entry]\nType=Application\nName=Test handler\n"
            f"Exec={script} %u\nMimeType=x-scheme-handler/{scheme};\nNoDisplay=true\n"
        )
        with open(self.config / "mimeapps.list", "a") as mimeapps:
            mimeapps.write(f"[Default Applications]\nx-scheme-handler/{scheme}={desktop}\n")
        return received

    def close(self) -> None:
        for process in self.processes:
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.root, ignore_errors=True)


def wait_for(condition, timeout: float = 20.0, interval: float = 0.1, what: str = "condition"):
    """Polls condition until it returns something truthy, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)
