#!/usr/bin/python3
"""Key to screen, measured from outside the programs, beside apostrophe and a bare web view
in the same rounds; then a fast typist's keys and what they cost the process tree.
    key_to_screen.py RUNS DOCS_DIR QUILLION [--no-peer] [--docs small,100k,1m,5m] [--keys N]
                     [--plan-docs small,1m] [--typist-docs small,100k,1m] [--typist-keys 40]
                     [--spelling-docs small,1m] [--memory-doc 1m] [--shots DIR]

Under the same Xvfb and session bus as app_bench.py, with caret blinking off in every
program's settings. Each program starts with a fresh copy of the document; once its process
tree is quiet, the bench clicks into the text and presses End, and waits until the window
is still. Then, N times: the window is still (no damage for 0.4 s and the tree used at most
20 ms of CPU in the last 0.5 s, so keys never queue), one key goes through XTEST, and its
time runs to the first DAMAGE of the window (window_damage.py).
Then a fast typist: 40 keys 150 ms apart on the same launch; the tree's CPU (utime + stime
of the program and all its children, reaped ones included) from the first key until the
window and the tree are still again, divided by the keys.
With the memory document open, before any key: Rss and Pss summed over the tree.

Subjects, interleaved within each round and document:
  Quillion                  the program as shipped; on this display the plan it picks on
                            software GL (SHIPPED_PLAN)
  Quillion, <other> plan    the other rendering plan, through QUILLION_RENDERING
  Quillion, words typed      the shipped program typing misspelled words with spaces, so
                            that WebKit's spell checker checks and marks each one
  Quillion, words typed, spell checking off
                            the same words with the checker left off
                            (QUILLION_BENCH_NO_SPELL_CHECKING); both on the --spelling-docs
  apostrophe                the peer, when installed (its default: no preview); typed into
                            up to 100 KB, and opened at the memory document for its memory
  bare web view, <plan>     the floor: bare_webview.py, one text field holding small.md
One JSON line per launch on stdout: {"figure","subject","doc","run", ...}.
"""
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from app_bench import HERE, TYPED, Run, Session, tree, tree_memory  # noqa: E402
from typing_budgets import NO_SPELLING, SPELLING  # noqa: E402
from window_damage import WindowDamage  # noqa: E402

# What src/platform/gtk/gtk_gl_probe.cpp picks where OpenGL is drawn in software, as here.
SHIPPED_PLAN = "cairo"
PLANS = ("cairo", "gl")
HZ = os.sysconf("SC_CLK_TCK")
# The letters of TYPED, without its spaces; the spelling pair types words with their spaces,
# each misspelled, since the checker looks at a word once it ends.
LETTERS = [c for c in TYPED if c != " "]
MISSPELLED = list("Teh quikc browwn foxx jumsp oevr teh lazzy dgo ")


def keys_of(subject):
    return MISSPELLED if subject in (SPELLING, NO_SPELLING) else LETTERS


def still(r, wd, quiet=0.4, cpu_window=0.5, cpu_ticks=2, timeout=60.0):
    """Waits until the window drew nothing for `quiet` s and the tree was near idle for
    `cpu_window` s; returns whether it happened within timeout."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        wd.pump(0.05)
        r.sample()
        if r.proc.poll() is not None:
            raise RuntimeError(f"{r.argv[0]} exited with status {r.proc.returncode}")
        now = r.now()
        earlier = [c for t, c in r.samples if t <= now - cpu_window]
        if wd.damage_quiet_for() >= quiet and earlier and r.samples[-1][1] - earlier[-1] <= cpu_ticks:
            return True
    return False


def cpu_ticks(r):
    return sum(c for c, _ in tree(r.proc.pid).values())


def place_caret(r, at):
    g = r.win.get_geometry()
    x, y = int(g.width * at[0]), int(g.height * at[1])
    subprocess.run(["xdotool", "mousemove", "--window", str(r.win.id), str(x), str(y), "click", "1"],
                   env=r.env, check=True)
    # The pointer then leaves the window, which would otherwise keep drawing hover effects
    # and overlay scroll bars that fade in and out.
    screen = r.dpy.screen()
    subprocess.run(["xdotool", "mousemove", str(screen.width_in_pixels - 1), str(screen.height_in_pixels - 1)],
                   env=r.env, check=True)


def shot(r, folder, name):
    if folder:
        subprocess.run(["import", "-window", str(r.win.id), os.path.join(folder, name + ".png")], env=r.env)


def measure(session, subject, argv, wm_class, home, extra_env, caret_at, path, doc, run, opts, keys=True):
    load = os.getloadavg()[0]
    r = Run(session, argv, wm_class, home)
    r.env.update(extra_env)
    r.start(path)
    wd = None
    base = dict(subject=subject, doc=doc, run=run)
    try:
        while r.win is None:
            r.pump(0.02)
        r.wait_settled(0.0, timeout=300.0)
        place_caret(r, caret_at)
        wd = WindowDamage(session.dpy, r.win)
        wd.tap("End")
        if not still(r, wd, timeout=120.0):
            raise RuntimeError("the window never became still after the click")
        # With caret blinking off nothing should be drawn now; count what is.
        before = wd.damages
        wd.pump(1.5)
        idle = wd.damages - before
        if doc == opts["memory_doc"]:
            pids = tree(r.proc.pid)
            print(json.dumps(dict(base, figure="memory still", rssMb=tree_memory(pids) / 2**20,
                                  pssMb=tree_memory(pids, "Pss") / 2**20, load=os.getloadavg()[0])), flush=True)
        shot(r, opts["shots"], f"{subject}-{doc}-before")
        if not keys:
            return
        client, server, spent, queued = [], [], [], 0
        chars = keys_of(subject)
        for i in range(opts["keys"]):
            queued += not still(r, wd)
            ticks = cpu_ticks(r)
            got = wd.key_to_damage(chars[i % len(chars)])
            if got is None:
                raise RuntimeError(f"key {i + 1}: the window did not change within 60 s")
            client.append(got[0]); server.append(got[1])
            still(r, wd)
            spent.append((cpu_ticks(r) - ticks) * 1000 / HZ)
        shot(r, opts["shots"], f"{subject}-{doc}-after")
        print(json.dumps(dict(base, figure="key to screen", ms=client, serverMs=server, cpuMs=spent,
                              notStill=queued, idleDamages=idle, load=load, loadAfter=os.getloadavg()[0])),
              flush=True)
        if doc in opts["typist_docs"]:
            typist(r, wd, base, opts["typist_keys"])
    finally:
        if wd is not None:
            wd.close()
        r.close()


def typist(r, wd, base, keys, gap=0.150):
    """keys letters 150 ms apart; the tree's CPU from the first until all is still."""
    load = os.getloadavg()[0]
    still(r, wd)
    chars = keys_of(base["subject"])
    ticks, started = cpu_ticks(r), time.monotonic()
    for i in range(keys):
        target = started + i * gap
        wd.pump(max(0.0, target - time.monotonic()))
        wd.press(chars[i % len(chars)])
    last = time.monotonic()
    settled = still(r, wd, quiet=0.5, timeout=300.0)
    drained = time.monotonic() - last - 0.5
    cpu = (cpu_ticks(r) - ticks) * 1000 / HZ
    print(json.dumps(dict(base, figure="typist cpu", keys=keys, gapMs=gap * 1000, cpuPerKeyMs=cpu / keys,
                          drainMs=drained * 1000, settled=settled, load=load, loadAfter=os.getloadavg()[0])),
          flush=True)


def option(args, name, default, convert=str):
    if name in args:
        i = args.index(name)
        value = args[i + 1]
        del args[i:i + 2]
        return convert(value)
    return default


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    args = sys.argv[1:]
    peer = "--no-peer" not in args
    args = [a for a in args if a != "--no-peer"]
    split = lambda v: [d for d in v.split(",") if d]
    docs = option(args, "--docs", ["small", "100k", "1m", "5m"], split)
    plan_docs = option(args, "--plan-docs", ["small", "1m"], split)
    spelling_docs = option(args, "--spelling-docs", ["small", "1m"], split)
    opts = dict(keys=option(args, "--keys", 15, int),
                typist_docs=option(args, "--typist-docs", ["small", "100k", "1m"], split),
                typist_keys=option(args, "--typist-keys", 40, int),
                memory_doc=option(args, "--memory-doc", "1m"),
                shots=option(args, "--shots", None))
    if opts["shots"]:
        os.makedirs(opts["shots"], exist_ok=True)
    runs, docs_dir, quillion = int(args[0]), args[1], args[2]
    if peer and not shutil.which("apostrophe"):
        print("key_to_screen: apostrophe is not installed; its column is left out", file=sys.stderr)
        peer = False
    other = next(p for p in PLANS if p != SHIPPED_PLAN)
    floor = [sys.executable, os.path.join(HERE, "bare_webview.py")]
    # (subject, argv, window class, environment, where to click, documents typed into)
    subjects = [("Quillion", [quillion], "quillion", {}, (0.35, 0.3), docs),
                (f"Quillion, {other} plan", [quillion], "quillion", {"QUILLION_RENDERING": other}, (0.35, 0.3),
                 plan_docs),
                (SPELLING, [quillion], "quillion", {}, (0.35, 0.3), spelling_docs),
                (NO_SPELLING, [quillion], "quillion", {"QUILLION_BENCH_NO_SPELL_CHECKING": "1"}, (0.35, 0.3),
                 spelling_docs)]
    if peer:
        # From 1 MB on, apostrophe re-highlights the document for seconds after each key
        # and at times draws nothing for a minute here: it is typed into up to 100 KB, and
        # opened at the memory document for its memory.
        subjects.append(("apostrophe", ["apostrophe"], "apostrophe", {}, (0.5, 0.3),
                         [d for d in docs if d in ("small", "100k")]))
    # The floor in each plan Quillion is measured in on the small document.
    subjects += [(f"bare web view, {plan} plan", floor, "bare-webview", {"QUILLION_RENDERING": plan}, (0.25, 0.3),
                  ["small"]) for plan, plan_on in ((SHIPPED_PLAN, docs), (other, plan_docs)) if "small" in plan_on]
    print(json.dumps({"figure": "plan", "shipped": SHIPPED_PLAN, "other": other}), flush=True)
    session = Session()
    homes = {}
    try:
        for run in range(runs):
            for doc in docs:
                for number, (subject, argv, cls, env, at, subject_docs) in enumerate(subjects):
                    typed_into = doc in subject_docs
                    if not typed_into and not (doc == opts["memory_doc"] and subject in ("Quillion", "apostrophe")):
                        continue
                    home = homes.setdefault(argv[-1], tempfile.mkdtemp(prefix="home-", dir=session.work))
                    path = os.path.join(session.work, f"{doc}-{run}-{number}.md")
                    shutil.copy(os.path.join(docs_dir, f"{doc}.md"), path)
                    try:
                        measure(session, subject, argv, cls, home, env, at, path, doc, run, opts, typed_into)
                    except Exception as error:
                        print(json.dumps({"figure": "error", "subject": subject, "doc": doc, "run": run,
                                          "error": f"key to screen: {error}"}), flush=True)
    finally:
        session.close()


if __name__ == "__main__":
    main()
