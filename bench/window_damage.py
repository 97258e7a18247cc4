"""Key presses through XTEST and the window's pixel changes through X DAMAGE, on one X
connection, so the bench can time a key from the server's side of the screen.

The time of a key runs from the moment the fake press is flushed to the X server to the
arrival of the first DamageNotify for the window: the first pixels the program changed
after it. Both ends are also stamped in server time (a PropertyNotify on a window of the
bench's own, right before the press, and the DamageNotify's own stamp), so a bench process
slowed by other load can be told apart from a slow program."""
import select
import time

from Xlib import X, XK, Xatom
from Xlib.ext import damage, xtest


class WindowDamage:
    def __init__(self, dpy, win):
        if not dpy.has_extension("DAMAGE") or not dpy.has_extension("XTEST"):
            raise RuntimeError("the X server lacks DAMAGE or XTEST")
        self.dpy, self.win = dpy, win
        dpy.damage_query_version()
        self.damage = win.damage_create(damage.DamageReportRawRectangles)
        self.event = dpy.extension_event.DamageNotify
        # A window of the bench's own whose property changes give the server's time.
        self.clock = dpy.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent,
                                                     event_mask=X.PropertyChangeMask)
        self.clock_atom = dpy.intern_atom("_QUILLION_BENCH_CLOCK")
        self.last_damage = time.monotonic()
        self.damages = 0
        dpy.sync()

    def close(self):
        try:
            self.dpy.damage_destroy(self.damage)
            self.clock.destroy()
            self.dpy.sync()
        except Exception:
            pass

    def _handle(self, ev):
        """Counts a damage of the window and returns it; other events are dropped."""
        if ev.type == self.event and ev.damage == self.damage:
            self.last_damage = time.monotonic()
            self.damages += 1
            return ev
        return None

    def pump(self, secs):
        """Reads events for secs, counting the window's damage."""
        end = time.monotonic() + secs
        while True:
            while self.dpy.pending_events():
                self._handle(self.dpy.next_event())
            left = end - time.monotonic()
            if left <= 0:
                return
            select.select([self.dpy.fileno()], [], [], min(0.05, left))

    def server_time(self):
        """The server's time now, from a property change on the bench's own window."""
        self.clock.change_property(self.clock_atom, Xatom.INTEGER, 32, [0])
        self.dpy.flush()
        while True:
            ev = self.dpy.next_event()
            if ev.type == X.PropertyNotify and ev.window.id == self.clock.id:
                return ev.time
            self._handle(ev)

    def keycode(self, char):
        name = {" ": "space", "\n": "Return"}.get(char, char)
        code = self.dpy.keysym_to_keycode(XK.string_to_keysym(name))
        if not code:
            raise RuntimeError(f"no key for {char!r}")
        return code

    def tap(self, name):
        """A key by its X name (End, Return...), press and release."""
        code = self.dpy.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(self.dpy, X.KeyPress, code)
        xtest.fake_input(self.dpy, X.KeyRelease, code)
        self.dpy.flush()

    def press(self, char):
        """Presses and releases the key that types char."""
        code = self.keycode(char)
        xtest.fake_input(self.dpy, X.KeyPress, code)
        xtest.fake_input(self.dpy, X.KeyRelease, code)
        self.dpy.flush()

    def key_to_damage(self, char, timeout=60.0):
        """Presses and releases char; returns (client ms, server ms) to the first damage,
        or None when the window did not change within timeout."""
        self.keycode(char)
        pressed_server = self.server_time()
        self.press(char)
        pressed = time.monotonic()
        deadline = pressed + timeout
        while True:
            while self.dpy.pending_events():
                ev = self._handle(self.dpy.next_event())
                if ev is not None:
                    return (self.last_damage - pressed) * 1000, (ev.timestamp - pressed_server) & 0xFFFFFFFF
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([self.dpy.fileno()], [], [], min(0.05, left))

    def damage_quiet_for(self):
        return time.monotonic() - self.last_damage
