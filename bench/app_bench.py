#!/usr/bin/python3
"""The real programs under Xvfb, beside the peer in the same run: open to ready, the memory of
the whole process tree, and typing in the real program. Methods adapted from the shared peer
bench.
    app_bench.py RUNS DOCS_DIR QUILLION [--no-peer] [--docs small,1m,5m] [--edits N] [--memory-doc 1m]
                 [--typing-docs 1m,5m] [--keys N] [--gap-ms 30]

Own Xvfb (a free display) and a private session bus without service activation. Each
program has one private HOME for the whole bench and is launched once, uncounted, to warm
its caches. For each run, program and document, the program starts with a fresh copy of
the document as its argument, and these are taken:
  painted  exec -> the first window grab (every 100 ms) in which >= 99% of sampled bytes
           equal the window once settled: the first screen in its final look. For Quillion
           that screen shows the rendered document in the preview pane.
  settled  exec -> start of the first 1 s in which the whole process tree used <= 30 ms CPU
           (after the window mapped): everything, the whole preview included, is done.
  rss      with the memory document (1m) open, 2 s after settling: the sum of Rss over the process tree (the web
           view's processes included), from /proc/PID/smaps_rollup.
Quillion with that document also types N characters (xdotool, about 20 ms apart) into the editor, waits for
the tree to settle and for autosave to write them, and takes rss again.
Typing: Quillion alone, on each typing document, in a launch of its own with the page's
inspector on (the launches above run without it). Once settled, the caret goes to the end of
a paragraph in the middle, and N keys are typed with xdotool, one every gap (30 ms; 150 ms is
a fast typist); each key's latency
is taken in the page as typing_bench.mjs takes it in Chromium and read back through the
inspector.
One JSON line per measurement on stdout: {"figure","subject","doc","run", value keys}.
"""
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from Xlib import X, Xatom, display, protocol

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "support"))
from inspector import Inspector, free_port, inspector_address  # noqa: E402

PAGE = os.sysconf("SC_PAGE_SIZE")
TYPED = ("the quick brown fox jumps over the lazy dog " * 8)
# The editor is a text area or, from the viewport editor on, CodeMirror's content element.
EDITOR = ".editorPane textarea, .editorPane .cm-content"
TYPING_SUBJECT = "Quillion app (WebKitGTK)"

# In the page, as typing_bench.mjs does in Chromium: each key's time, from the keydown
# event's time stamp to the task that follows the next animation frame, which runs once
# that frame has been produced.
MEASURE_KEYS = """(() => {
  window.keyLatencies = [];
  document.addEventListener("keydown", (event) => {
    const pressed = event.timeStamp;
    requestAnimationFrame(() => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => window.keyLatencies.push(performance.now() - pressed);
      channel.port2.postMessage(null);
    });
  }, true);
})()"""

# The caret at the end of a paragraph in the middle of the document, by typing_bench.mjs's rule.
CARET_IN_MIDDLE = """(() => {
  const area = document.querySelector(%s);
  const view = area.cmTile?.root.view;
  const text = view ? view.state.doc.toString() : area.value;
  const paragraphs = /\\n\\n([A-Z][^\\n|]*)\\n\\n/g;
  paragraphs.lastIndex = Math.floor(text.length / 2);
  const found = paragraphs.exec(text);
  const at = found.index + 2 + found[1].length;
  if (view) {
    view.focus();
    view.dispatch({ selection: { anchor: at }, scrollIntoView: true });
  } else {
    area.focus();
    area.setSelectionRange(at, at);
  }
  return at;
})()""" % json.dumps(EDITOR)


def typed(count):
    return (TYPED * (count // len(TYPED) + 1))[:count]


def percentile(ordered, p):
    return ordered[min(len(ordered) - 1, len(ordered) * p // 100)]


def tree(root):
    """PIDs of root and all its descendants, with (cpu ticks incl. reaped children, rss bytes)."""
    kids, info = {}, {}
    for d in os.listdir("/proc"):
        if not d.isdigit():
            continue
        try:
            s = open(f"/proc/{d}/stat").read()
        except OSError:
            continue
        f = s[s.rindex(")") + 2:].split()
        pid, ppid = int(d), int(f[1])
        kids.setdefault(ppid, []).append(pid)
        info[pid] = (int(f[11]) + int(f[12]) + int(f[13]) + int(f[14]), int(f[21]) * PAGE)
    out, todo = {}, [root]
    while todo:
        p = todo.pop()
        if p in info:
            out[p] = info[p]
            todo += kids.get(p, [])
    return out


def tree_memory(pids, field="Rss"):
    """The sum of one smaps_rollup field (Rss, Pss) over the processes, in bytes."""
    total = 0
    for p in pids:
        try:
            for line in open(f"/proc/{p}/smaps_rollup"):
                if line.startswith(field + ":"):
                    total += int(line.split()[1]) * 1024
        except OSError:
            pass
    return total


def starttime(pid):
    try:
        f = open(f"/proc/{pid}/stat").read()
        f = f[f.rindex(")") + 2:].split()
        return None if f[0] in "ZX" else f[19]
    except OSError:
        return None


def grab(win):
    g = win.get_geometry()
    return win.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF).data[::4]


def same(a, b):
    if len(a) != len(b):
        return 0.0
    n = len(a)
    diff = sum(1 for i in range(0, n, 7) if a[i] != b[i])
    return 1 - diff / (n / 7)


class Session:
    """Xvfb on a free display and a session bus, for the whole bench."""

    def __init__(self):
        self.work = tempfile.mkdtemp(prefix="quillion-app-bench-")
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1600x1000x24",
                                      "-nolisten", "tcp"], pass_fds=(write,), stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        self.display = ":" + number.decode().strip()
        os.close(read)
        self.bus = subprocess.Popen(["dbus-daemon", "--config-file", os.path.join(HERE, "session.conf"), "--nofork",
                                     "--print-address=1"], stdout=subprocess.PIPE, text=True,
                                    stderr=subprocess.DEVNULL)
        self.bus_address = self.bus.stdout.readline().strip()
        self.dpy = display.Display(self.display)
        self.dpy.set_error_handler(lambda *a: None)
        self.dpy.screen().root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.dpy.sync()

    def env(self, home):
        for sub in ("config", "cache", "data", "runtime"):
            os.makedirs(os.path.join(home, sub), mode=0o700, exist_ok=True)
        os.makedirs(os.path.join(home, "config/glib-2.0/settings"), exist_ok=True)
        # No caret blinking, in GTK 3 and 4 and the web views that follow GTK: a still
        # window draws nothing, so its first changed pixels after a key are the key's.
        for gtk in ("gtk-3.0", "gtk-4.0"):
            os.makedirs(os.path.join(home, "config", gtk), exist_ok=True)
            with open(os.path.join(home, "config", gtk, "settings.ini"), "w") as f:
                f.write("[Settings]\ngtk-cursor-blink=false\n")
        return dict(os.environ, HOME=home, DISPLAY=self.display, DBUS_SESSION_BUS_ADDRESS=self.bus_address,
                    XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_CACHE_HOME=os.path.join(home, "cache"),
                    XDG_DATA_HOME=os.path.join(home, "data"), XDG_RUNTIME_DIR=os.path.join(home, "runtime"),
                    GSETTINGS_BACKEND="keyfile", GTK_A11Y="none", NO_AT_BRIDGE="1", LANG="C.UTF-8")

    def close(self):
        for d in os.listdir("/proc"):  # services our bus started: end them by PID
            try:
                if d.isdigit() and int(d) != self.bus.pid and \
                        self.bus_address.encode() in open(f"/proc/{d}/environ", "rb").read():
                    os.kill(int(d), signal.SIGTERM)
            except OSError:
                pass
        self.bus.terminate(); self.bus.wait()
        self.xvfb.terminate(); self.xvfb.wait()
        shutil.rmtree(self.work, ignore_errors=True)


class Run:
    def __init__(self, session, argv, wm_class, home):
        self.s, self.dpy, self.argv, self.cls = session, session.dpy, argv, wm_class
        self.samples, self.frames, self.win, self.t_map = [], [], None, None
        self.home = home
        self.env = session.env(home)

    def now(self):
        return time.monotonic() - self.t0

    def start(self, path):
        self.dpy.sync()
        while self.dpy.pending_events():
            self.dpy.next_event()
        self.t0 = time.monotonic()
        self.proc = subprocess.Popen(self.argv + [path], env=self.env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, cwd=self.home)

    def sample(self):
        tr = tree(self.proc.pid)
        self.samples.append((self.now(), sum(c for c, _ in tr.values())))
        return tr

    def pump(self, secs, frames=False):
        end = time.monotonic() + secs
        while True:
            while self.dpy.pending_events():
                ev = self.dpy.next_event()
                if ev.type == X.MapNotify and not ev.override and self.win is None:
                    try:
                        cls = " ".join(ev.window.get_wm_class() or ()).lower()
                        g = ev.window.get_geometry()
                    except Exception:
                        continue
                    if self.cls in cls and g.width >= 300 and g.height >= 200:
                        self.win, self.t_map = ev.window, self.now()
            if frames and self.win is not None and (not self.frames or self.now() - self.frames[-1][0] >= 0.1):
                try:
                    self.frames.append((self.now(), grab(self.win)))
                except Exception:
                    pass
            left = end - time.monotonic()
            if left <= 0:
                return
            select.select([self.dpy.fileno()], [], [], min(0.05, left))
            if not self.samples or self.now() - self.samples[-1][0] >= 0.05:
                self.sample()
            if self.proc.poll() is not None:
                raise RuntimeError(f"{self.argv[0]} exited early with status {self.proc.returncode}")

    def wait_settled(self, after, frames=False, timeout=180.0):
        """Start of the first 1 s with <= 3 ticks of tree CPU, at or after `after` and the map."""
        deadline = time.monotonic() + timeout
        i = j = 0
        while True:
            S = self.samples
            while self.win is not None and i < len(S):
                if S[i][0] < max(after, self.t_map):
                    i += 1
                    continue
                j = max(j, i)
                while j < len(S) and S[j][0] < S[i][0] + 1.0:
                    j += 1
                if j == len(S):
                    break
                if S[j][1] - S[i][1] <= 3:
                    return S[i][0]
                i += 1
            if time.monotonic() > deadline:
                raise RuntimeError(f"{self.argv[0]}: not settled within {timeout} s")
            self.pump(0.05, frames)

    def close(self):
        before = {p: starttime(p) for p in tree(self.proc.pid)}
        try:
            if self.win is None:
                raise RuntimeError("no window")
            msg = protocol.event.ClientMessage(window=self.win, client_type=self.dpy.intern_atom("WM_PROTOCOLS"),
                                               data=(32, [self.dpy.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
            self.win.send_event(msg, event_mask=0)
            self.dpy.flush()
            self.proc.wait(timeout=20)
        except Exception:
            pass
        if self.proc.poll() is None:
            for sig in (signal.SIGTERM, signal.SIGKILL):
                for p in before:
                    try:
                        os.kill(p, sig)
                    except ProcessLookupError:
                        pass
                try:
                    self.proc.wait(timeout=5)
                    break
                except subprocess.TimeoutExpired:
                    pass
        time.sleep(1.0)
        for p, st in before.items():  # a helper of this run that outlived the program
            if st is not None and starttime(p) == st:
                try:
                    os.kill(p, signal.SIGKILL)
                except ProcessLookupError:
                    pass


def open_run(session, subject, argv, wm_class, home, path, doc, run, edits, memory_doc, record=True):
    def emit(**values):
        if record:
            print(json.dumps(dict(values, load=os.getloadavg()[0])), flush=True)

    r = Run(session, argv, wm_class, home)
    r.start(path)
    try:
        while r.win is None:
            r.pump(0.02)
        settled = r.wait_settled(0.0, frames=True)
        final = grab(r.win)
        painted = next((t for t, f in r.frames if same(f, final) >= 0.99), settled)
        emit(figure="open", subject=subject, doc=doc, run=run, painted=painted, settled=settled)
        if doc == memory_doc:
            r.pump(2.0)
            emit(figure="memory", subject=subject, doc=doc, run=run, stage="opened", mb=tree_memory(tree(r.proc.pid)) / 2**20)
        if edits and doc == memory_doc:
            g = r.win.get_geometry()
            # The editor pane: past the rail, below the top bar and toolbar.
            subprocess.run(["xdotool", "mousemove", "--window", str(r.win.id), str(int(g.width * 0.35)),
                            str(int(g.height * 0.5)), "click", "1"], env=r.env, check=True)
            text = typed(edits)
            typist = subprocess.Popen(["xdotool", "type", "--delay", "40", text], env=r.env)
            while typist.poll() is None:
                r.pump(0.05)
            # Autosave writes 1.4 s after the last key: every edit reached the document.
            deadline = time.monotonic() + 900
            while text.strip()[-20:].encode() not in open(path, "rb").read():
                if time.monotonic() > deadline:
                    raise RuntimeError("the typed text never reached the file")
                r.pump(0.2)
            # The editor keeps its caret blinking, and under Xvfb every blink is drawn by
            # software GL: the tree is never quiet while the editor has the focus.
            subprocess.run(["xdotool", "mousemove", "--window", str(r.win.id), str(int(g.width * 0.6)),
                            str(g.height - 10), "click", "1"], env=r.env, check=True)
            try:
                r.wait_settled(r.now(), timeout=120.0)
                settled = True
            except RuntimeError:
                settled = False
            r.pump(2.0)
            emit(figure="memory", subject=subject, doc=doc, run=run, stage=f"after {edits} edits",
                 mb=tree_memory(tree(r.proc.pid)) / 2**20, settled=settled)
    finally:
        r.close()


def preview_scroll(target):
    """The page's step towards the last heading ("last") or the caret's ("caret")."""
    with open(os.path.join(HERE, "preview_scroll.js"), encoding="utf-8") as script:
        return f"({script.read()})({json.dumps(target)})"


def wait_page(r, page, expression, timeout, what, interval=0.1):
    """Polls expression in the page until it is true; the program must keep running."""
    deadline = time.monotonic() + timeout
    while not page.run(expression):
        if r.proc.poll() is not None:
            raise RuntimeError(f"{r.argv[0]} exited with status {r.proc.returncode} while waiting for {what}")
        if time.monotonic() > deadline:
            raise RuntimeError(f"{what} did not happen within {timeout:.0f} s")
        time.sleep(interval)


def focus_editor(r, page):
    """Clicks into the editor until the page says it has the focus: right after the window
    is drawn, and under load, the page can miss a click."""
    # The middle of the editor's visible part: CodeMirror's content element is as tall as
    # the whole document.
    x, y = page.run(f"(() => {{ const b = document.querySelector({json.dumps(EDITOR)}).getBoundingClientRect();"
                    " const top = Math.max(b.top, 0), bottom = Math.min(b.bottom, innerHeight);"
                    " return [Math.round(b.x + b.width / 2), Math.round((top + bottom) / 2)]; })()")
    for _ in range(10):
        subprocess.run(["xdotool", "mousemove", "--window", str(r.win.id), str(x), str(y), "click", "1"],
                       env=r.env, check=True)
        try:
            wait_page(r, page, f"document.activeElement?.matches({json.dumps(EDITOR)})", 2.0, "focus")
            return
        except RuntimeError:
            pass
    raise RuntimeError("the editor never took the keyboard focus")


def typing_run(session, argv, home, path, doc, run, keys, gap_ms):
    """Quillion with its inspector on: real key presses into the editor, each key's latency
    taken in the page."""
    port = free_port()
    r = Run(session, argv, "quillion", home)
    r.env.update(QUILLION_INSPECTOR="1", WEBKIT_INSPECTOR_HTTP_SERVER=inspector_address(port))
    r.start(path)
    page = None
    try:
        while r.win is None:
            r.pump(0.02)
        r.wait_settled(0.0)
        page = Inspector(port, timeout=60)
        wait_page(r, page, preview_scroll("last"), 180, "the whole preview")
        focus_editor(r, page)
        page.run(CARET_IN_MIDDLE)
        wait_page(r, page, preview_scroll("caret"), 60, "the paragraph typed into in the preview")
        page.run(MEASURE_KEYS)
        time.sleep(0.5)
        keys_typed = typed(keys)
        started = time.monotonic()
        # xdotool type spaces the keys by half its delay (measured): 60 puts them 30 ms apart,
        # as in Chromium.
        subprocess.run(["xdotool", "type", "--delay", str(2 * gap_ms), "--", keys_typed], env=r.env, check=True)
        typing_ms = (time.monotonic() - started) * 1000
        # Keys still queued when typing ended report once their frame is out; a key that
        # never reached the page leaves the count short. The count is read twice a second,
        # a small task beside the keys'.
        reported, progressed = 0, time.monotonic()
        while reported < keys:
            if r.proc.poll() is not None:
                raise RuntimeError(f"{r.argv[0]} exited with status {r.proc.returncode} while keys were queued")
            count = page.run("window.keyLatencies.length")
            if count > reported:
                reported, progressed = count, time.monotonic()
            elif time.monotonic() - progressed > 120:
                raise RuntimeError(f"{reported} of {keys} keys reached the page")
            # Not once all have reported: the preview's time below starts from the typing's end.
            if reported < keys:
                time.sleep(0.5)
        # The preview follows the text after the keys, so its search starts only now.
        tail = " ".join(keys_typed.rstrip().split(" ")[-3:])
        wait_page(r, page, "[...document.querySelectorAll('.previewPane article.markdown p')]"
                  f".some((p) => p.textContent.includes({json.dumps(tail)}))", 180, "the typed text in the preview")
        preview_ms = (time.monotonic() - started) * 1000 - typing_ms
        latencies = sorted(page.run("window.keyLatencies"))
        print(json.dumps({"figure": "typing", "subject": TYPING_SUBJECT, "doc": doc, "run": run,
                          "keys": len(latencies), "gapMs": gap_ms, "load": os.getloadavg()[0], "p50": percentile(latencies, 50),
                          "p95": percentile(latencies, 95), "max": latencies[-1], "typingMs": typing_ms,
                          "previewCaughtUpMs": preview_ms}), flush=True)
    finally:
        if page is not None:
            page.close()
        r.close()


def main():
    # Ended by a signal, the bench still closes the programs, Xvfb and the bus it started.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    args = sys.argv[1:]
    peer = "--no-peer" not in args
    args = [a for a in args if a != "--no-peer"]
    docs = ["small", "1m", "5m"]
    if "--docs" in args:
        i = args.index("--docs"); docs = [d for d in args[i + 1].split(",") if d]; del args[i:i + 2]
    edits = 240
    if "--edits" in args:
        i = args.index("--edits"); edits = int(args[i + 1]); del args[i:i + 2]
    typing_docs, keys = ["1m", "5m"], 200
    if "--typing-docs" in args:
        i = args.index("--typing-docs"); typing_docs = [d for d in args[i + 1].split(",") if d]; del args[i:i + 2]
    if "--keys" in args:
        i = args.index("--keys"); keys = int(args[i + 1]); del args[i:i + 2]
    gap_ms = 30
    if "--gap-ms" in args:
        i = args.index("--gap-ms"); gap_ms = int(args[i + 1]); del args[i:i + 2]
    memory_doc = "1m"
    if "--memory-doc" in args:
        i = args.index("--memory-doc"); memory_doc = args[i + 1]; del args[i:i + 2]
    runs, docs_dir, quillion = int(args[0]), args[1], args[2]
    programs = [("Quillion", [quillion], "quillion")]
    if peer:
        programs.append(("apostrophe", ["apostrophe"], "apostrophe"))
    session = Session()
    # One home per program for the whole bench, as a user's profile; a first launch that is
    # not counted builds the caches a first start of any program pays for once (fonts,
    # shaders, the media plug-in registry).
    homes = {subject: tempfile.mkdtemp(prefix=f"home-{subject}-", dir=session.work) for subject, _, _ in programs}
    try:
        for subject, argv, wm_class in programs:
            path = os.path.join(session.work, f"warm-up-{subject}.md")
            shutil.copy(os.path.join(docs_dir, f"{memory_doc}.md"), path)
            try:
                open_run(session, subject, argv, wm_class, homes[subject], path, memory_doc, -1, 0, memory_doc,
                         record=False)
            except Exception as error:
                print(json.dumps({"figure": "error", "subject": subject, "doc": "1m", "run": -1,
                                  "error": f"warm-up: {error}"}), flush=True)
        for run in range(runs):
            for doc in docs:
                for subject, argv, wm_class in programs:
                    # A fresh copy each time: Quillion autosaves into it.
                    path = os.path.join(session.work, f"{doc}-{run}-{subject}.md")
                    shutil.copy(os.path.join(docs_dir, f"{doc}.md"), path)
                    try:
                        open_run(session, subject, argv, wm_class, homes[subject], path, doc, run,
                                 edits if subject == "Quillion" else 0, memory_doc)
                    except Exception as error:
                        print(json.dumps({"figure": "error", "subject": subject, "doc": doc, "run": run,
                                          "error": str(error)}), flush=True)
            for doc in typing_docs:
                path = os.path.join(session.work, f"{doc}-{run}-typing.md")
                shutil.copy(os.path.join(docs_dir, f"{doc}.md"), path)
                try:
                    typing_run(session, [quillion], homes["Quillion"], path, doc, run, keys, gap_ms)
                except Exception as error:
                    print(json.dumps({"figure": "error", "subject": TYPING_SUBJECT, "doc": doc, "run": run,
                                      "error": f"typing: {error}"}), flush=True)
    finally:
        session.close()


if __name__ == "__main__":
    main()
