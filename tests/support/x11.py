"""The test display seen from outside the program: windows, their geometry, real pointer and
key input through XTEST (xdotool), and the window manager's close request."""

import ctypes
import ctypes.util
import re
import subprocess
import time


def _on_display(command: list[str], check: bool = True) -> subprocess.CompletedProcess:
    """Runs a client of the test display. Xvfb turns away a connection now and then under
    load ("unable to open display"), so such a refusal is tried again a few times."""
    for attempt in range(5):
        result = subprocess.run(command, capture_output=True, text=True)
        if result.returncode == 0 or "open display" not in (result.stderr + result.stdout).lower():
            break
        time.sleep(0.2 * (attempt + 1))
    if check and result.returncode != 0:
        raise subprocess.CalledProcessError(result.returncode, command, result.stdout, result.stderr)
    return result


def visible_windows(name: str) -> list[int]:
    return visible_windows_matching(f"^{re.escape(name)}$")


def visible_windows_matching(pattern: str) -> list[int]:
    """The visible windows whose title matches the extended regular expression pattern."""
    result = _on_display(["xdotool", "search", "--onlyvisible", "--name", pattern], check=False)
    return [int(line) for line in result.stdout.split()]


def visible_dialogs_of(pid: int) -> list[int]:
    """The visible dialog windows (file choosers, questions, messages) of the process pid;
    menus and pop-ups are left out."""
    result = _on_display(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], check=False)
    dialogs = []
    for window in (int(line) for line in result.stdout.split()):
        kind = _on_display(["xprop", "-id", str(window), "_NET_WM_WINDOW_TYPE"], check=False).stdout
        if "_NET_WM_WINDOW_TYPE_DIALOG" in kind:
            dialogs.append(window)
    return dialogs


def visible_menus_of(pid: int) -> list[int]:
    """The visible pop-up menus (a context menu, a drop-down's list) of the process pid."""
    result = _on_display(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], check=False)
    menus = []
    for window in (int(line) for line in result.stdout.split()):
        kind = _on_display(["xprop", "-id", str(window), "_NET_WM_WINDOW_TYPE"], check=False).stdout
        if "MENU" in kind:
            menus.append(window)
    return menus


def geometry(window: int) -> dict:
    info = _on_display(["xwininfo", "-id", str(window)]).stdout
    fields = {}
    for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                       ("width", "Width"), ("height", "Height")):
        fields[key] = int(re.search(rf"{label}:\s+(-?\d+)", info).group(1))
    fields["mapped"] = "IsViewable" in info
    return fields


def has_icon(window: int) -> bool:
    result = _on_display(["xprop", "-id", str(window), "_NET_WM_ICON"], check=False)
    return "Icon (" in result.stdout


def text_property(window: int, name: str) -> list[str]:
    """The strings of a window's text property (WM_CLASS holds two), [] when it is unset."""
    result = _on_display(["xprop", "-id", str(window), name], check=False)
    _, equals, value = result.stdout.partition("=")
    return re.findall(r'"((?:[^"\\]|\\.)*)"', value) if equals else []


def title(window: int) -> str:
    """The window's title as a taskbar reads it (_NET_WM_NAME, in UTF-8)."""
    result = _on_display(["xprop", "-id", str(window), "-notype", "_NET_WM_NAME"], check=False)
    _, equals, value = result.stdout.partition("=")
    found = re.search(r'"((?:[^"\\]|\\.)*)"', value) if equals else None
    if not found:
        return ""
    # xprop writes the bytes its locale cannot show as octal escapes.
    text = re.sub(r"\\([0-7]{3})", lambda m: chr(int(m.group(1), 8)), found.group(1))
    if all(ord(c) < 256 for c in text):
        text = text.encode("latin-1").decode("utf-8", "replace")
    return text


def screenshot(window: int, path, screen: bool = False) -> None:
    """The window, or with screen the whole screen (pop-up menus are windows of their own)."""
    _on_display(["import", "-window", "root" if screen else str(window), str(path)])


def settled_screenshot(window: int, path, timeout: float = 20.0, screen: bool = False) -> None:
    """A screenshot taken once two in a row, a moment apart, show the same pixels: the
    window is drawn some time after the page changed."""
    deadline = time.monotonic() + timeout
    previous = None
    while True:
        screenshot(window, path, screen)
        pixels = subprocess.run(["convert", str(path), "-format", "%#", "info:"],
                                capture_output=True, text=True, check=True).stdout
        if pixels == previous:
            return
        if time.monotonic() > deadline:
            raise AssertionError(f"the window kept changing for {timeout} s")
        previous = pixels
        time.sleep(0.3)


def pixel(path, x: int, y: int) -> tuple[int, int, int]:
    text = subprocess.run(["convert", str(path), "-format", f"%[fx:int(255*p{{{x},{y}}}.r)],"
                           f"%[fx:int(255*p{{{x},{y}}}.g)],%[fx:int(255*p{{{x},{y}}}.b)]", "info:"],
                          capture_output=True, text=True, check=True).stdout
    return tuple(int(part) for part in text.split(","))


def is_blank(path) -> bool:
    """True when the picture is one flat colour, as a window is before its content is drawn."""
    spread = subprocess.run(["convert", str(path), "-format", "%[fx:standard_deviation]", "info:"],
                            capture_output=True, text=True, check=True).stdout
    return float(spread) < 0.001


def click(window: int, x: int, y: int, button: int = 1, modifier: str | None = None) -> None:
    """Clicks button (1 left, 2 middle) at x, y of window, with modifier (e.g. "shift") held."""
    command = ["xdotool", "mousemove", "--window", str(window), str(x), str(y)]
    if modifier:
        command += ["keydown", modifier]
    command += ["click", str(button)]
    if modifier:
        command += ["keyup", modifier]
    _on_display(command)


def _focus(window: int) -> None:
    # Focusing the window that has the focus already moves it out and back in, and a key
    # sent meanwhile can be lost.
    focused = _on_display(["xdotool", "getwindowfocus"], check=False).stdout.strip()
    if focused != str(window):
        _on_display(["xdotool", "windowfocus", "--sync", str(window)])


def press(window: int, key: str) -> None:
    # Focus first, then type through XTEST: keys sent to a window directly are marked as
    # synthetic, and GTK ignores those.
    _focus(window)
    _on_display(["xdotool", "key", key])


def type_text(window: int, text: str) -> None:
    """Types text key by key into the focused widget of window, as press does."""
    _focus(window)
    # xdotool types a line feed as a key GTK does not take for Enter, so lines are joined
    # with the Return key.
    for number, line in enumerate(text.split("\n")):
        if number:
            _on_display(["xdotool", "key", "Return"])
        if line:
            _on_display(["xdotool", "type", "--delay", "25", "--", line])


def wait_for_display(timeout: float = 20.0) -> None:
    """Returns once the test display takes connections: xvfb-run can start its command a
    moment before its server listens."""
    xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    deadline = time.monotonic() + timeout
    while True:
        display = xlib.XOpenDisplay(None)
        if display:
            xlib.XCloseDisplay(display)
            return
        if time.monotonic() > deadline:
            raise AssertionError(f"the test display took no connection for {timeout} s")
        time.sleep(0.2)


class _ClientMessage(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int), ("data", ctypes.c_long * 5),
    ]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def request_close(window: int) -> None:
    """What a window manager sends when the user clicks the close button: WM_DELETE_WINDOW."""
    xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.POINTER(_Event)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = None
    for attempt in range(5):
        display = xlib.XOpenDisplay(None)
        if display:
            break
        time.sleep(0.2 * (attempt + 1))
    if not display:
        raise RuntimeError("cannot open the test display")
    try:
        event = _Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        xlib.XFlush(display)
    finally:
        xlib.XCloseDisplay(display)
