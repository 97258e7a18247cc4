"""The test display seen from outside the program: windows, their geometry, real pointer and
key input through XTEST (xdotool), and the window manager's close request."""

import ctypes
import ctypes.util
import re
import subprocess
import time


def visible_windows(name: str) -> list[int]:
    result = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", f"^{re.escape(name)}$"],
        capture_output=True, text=True,
    )
    return [int(line) for line in result.stdout.split()]


def geometry(window: int) -> dict:
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True, check=True).stdout
    fields = {}
    for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                       ("width", "Width"), ("height", "Height")):
        fields[key] = int(re.search(rf"{label}:\s+(-?\d+)", info).group(1))
    fields["mapped"] = "IsViewable" in info
    return fields


def has_icon(window: int) -> bool:
    result = subprocess.run(["xprop", "-id", str(window), "_NET_WM_ICON"], capture_output=True, text=True)
    return "Icon (" in result.stdout


def screenshot(window: int, path) -> None:
    subprocess.run(["import", "-window", str(window), str(path)], check=True)


def settled_screenshot(window: int, path, timeout: float = 20.0) -> None:
    """A screenshot taken once two in a row, a moment apart, show the same pixels: the
    window is drawn some time after the page changed."""
    deadline = time.monotonic() + timeout
    previous = None
    while True:
        screenshot(window, path)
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


def click(window: int, x: int, y: int) -> None:
    subprocess.run(["xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", "1"], check=True)


def _focus(window: int) -> None:
    # Focusing the window that has the focus already moves it out and back in, and a key
    # sent meanwhile can be lost.
    focused = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True).stdout.strip()
    if focused != str(window):
        subprocess.run(["xdotool", "windowfocus", "--sync", str(window)], check=True)


def press(window: int, key: str) -> None:
    # Focus first, then type through XTEST: keys sent to a window directly are marked as
    # synthetic, and GTK ignores those.
    _focus(window)
    subprocess.run(["xdotool", "key", key], check=True)


def type_text(window: int, text: str) -> None:
    """Types text key by key into the focused widget of window, as press does."""
    _focus(window)
    # xdotool types a line feed as a key GTK does not take for Enter, so lines are joined
    # with the Return key.
    for number, line in enumerate(text.split("\n")):
        if number:
            subprocess.run(["xdotool", "key", "Return"], check=True)
        if line:
            subprocess.run(["xdotool", "type", "--delay", "25", "--", line], check=True)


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
    display = xlib.XOpenDisplay(None)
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
