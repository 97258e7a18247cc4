"""Export as PDF in the real program: the time from accepting the save dialog to the PDF in
place, and the process tree's memory while the document is open and at its peak during the
export (RSS, sampled every 50 ms). One JSON line per measurement, a table at the end.

    export_pdf_bench.py RUNS DOCS_DIR QUILLION [--docs 1m,5m]
"""

import json
import os
import shutil
import signal
import subprocess
import sys
import time

from app_bench import Run, Session, tree


def tree_rss(pid):
    return sum(rss for _, rss in tree(pid).values())


def key(env, *keys):
    subprocess.run(["xdotool", "key", "--delay", "60", *keys], env=env, check=True)


def window_named(env, name, timeout):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"], env=env,
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.1)
    raise RuntimeError(f'no "{name}" dialog within {timeout} s')


def export_run(session, quillion, docs_dir, doc, run):
    home = os.path.join(session.work, f"home-{doc}-{run}")
    folder = os.path.join(home, "files")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, f"{doc}.md")
    shutil.copyfile(os.path.join(docs_dir, f"{doc}.md"), path)
    target = os.path.join(folder, f"{doc}.pdf")
    r = Run(session, [quillion], "quillion", home)
    r.start(path)
    try:
        while r.win is None:
            r.pump(0.02)
        r.wait_settled(0.0)
        r.pump(2.0)
        opened = tree_rss(r.proc.pid)
        # The Export menu opens with Print… focused; the third item exports as PDF.
        subprocess.run(["xdotool", "windowfocus", "--sync", str(r.win.id)], env=r.env, check=True)
        key(r.env, "ctrl+shift+e", "Down", "Down", "Return")
        dialog = window_named(r.env, "Export as PDF", 60)
        subprocess.run(["xdotool", "windowfocus", "--sync", dialog], env=r.env, check=True)
        start = time.monotonic()
        key(r.env, "Return")
        peak = 0
        while not os.path.exists(target):
            if time.monotonic() - start > 900:
                raise RuntimeError("the PDF never arrived")
            peak = max(peak, tree_rss(r.proc.pid))
            r.pump(0.05)
        seconds = time.monotonic() - start
        pages = subprocess.run(["pdfinfo", target], capture_output=True, text=True).stdout
        pages = next((int(line.split()[-1]) for line in pages.splitlines() if line.startswith("Pages:")), None)
        figure = dict(figure="export pdf", doc=doc, run=run, seconds=seconds, opened_mb=opened / 2**20,
                      peak_mb=peak / 2**20, pdf_mb=os.path.getsize(target) / 2**20, pages=pages,
                      load=os.getloadavg()[0])
        print(json.dumps(figure), flush=True)
        return figure
    finally:
        r.close()


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    args = sys.argv[1:]
    docs = ["1m", "5m"]
    if "--docs" in args:
        i = args.index("--docs"); docs = [d for d in args[i + 1].split(",") if d]; del args[i:i + 2]
    runs, docs_dir, quillion = int(args[0]), args[1], args[2]
    session = Session()
    figures = []
    try:
        for run in range(runs):
            for doc in docs:
                figures.append(export_run(session, quillion, docs_dir, doc, run))
    finally:
        session.close()

    def median(values):
        ordered = sorted(values)
        return ordered[len(ordered) // 2]
    print("| export as PDF, median of runs | " + " | ".join(docs) + " |", file=sys.stderr)
    for label, field, form in [("seconds to the PDF in place", "seconds", "{:.1f}"),
                               ("tree RSS, document open (MB)", "opened_mb", "{:.0f}"),
                               ("tree RSS, peak while exporting (MB)", "peak_mb", "{:.0f}"),
                               ("PDF size (MB)", "pdf_mb", "{:.1f}"), ("pages", "pages", "{}")]:
        cells = [form.format(median([f[field] for f in figures if f["doc"] == doc])) for doc in docs]
        print(f"| {label} | " + " | ".join(cells) + " |", file=sys.stderr)


if __name__ == "__main__":
    main()
