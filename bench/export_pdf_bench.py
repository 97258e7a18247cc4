"""Export as PDF in the real program: the time from accepting the save dialog to the PDF in
place, the process tree's memory while the document is open and at its peak during the
export (RSS, sampled every 50 ms), and the PDF's size beside the sizes wkhtmltopdf and
weasyprint give for the program's own HTML export of the same document (each left out when
not installed). Export as Word too, timed from accepting its dialog to the file in place, beside
pandoc run alone on the same file (left out when pandoc is not installed). One JSON line per
measurement, a table at the end.

    export_pdf_bench.py RUNS DOCS_DIR QUILLION [--docs 9k,1m,5m]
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


# The program finishes the printer's PDF with qpdf, which marks the file's second line with
# these bytes; the printer's own file is not so marked.
FINISHED_MARK = b"\n%\xbf\xf7\xa2\xfe\n"


def in_place(target, finished):
    try:
        with open(target, "rb") as f:
            return not finished or FINISHED_MARK in f.read(32)
    except FileNotFoundError:
        return False


def export(r, item_downs, title, target, timeout, finished=False):
    """Chooses the Export menu's item (the menu opens with Print… focused) and accepts the
    name its save dialog suggests; the seconds until the file is in place (finished: the
    program's finished PDF, not the printer's) and the tree's peak RSS until then."""
    subprocess.run(["xdotool", "windowfocus", "--sync", str(r.win.id)], env=r.env, check=True)
    key(r.env, "ctrl+shift+e", *["Down"] * item_downs, "Return")
    dialog = window_named(r.env, title, 60)
    subprocess.run(["xdotool", "windowfocus", "--sync", dialog], env=r.env, check=True)
    start = time.monotonic()
    key(r.env, "Return")
    peak = 0
    while not in_place(target, finished):
        if time.monotonic() - start > timeout:
            raise RuntimeError(f"{os.path.basename(target)} never arrived")
        peak = max(peak, tree_rss(r.proc.pid))
        r.pump(0.05)
    return time.monotonic() - start, peak


def pages_of(pdf):
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    return next((int(line.split()[-1]) for line in info.splitlines() if line.startswith("Pages:")), None)


def fonts_of(pdf):
    """How many fonts pdffonts lists, and how many of them by a name listed before."""
    listing = subprocess.run(["pdffonts", pdf], capture_output=True, text=True).stdout.splitlines()[2:]
    names = [line.split()[0] for line in listing if line.strip()]
    return len(names), len(names) - len(set(names))


# The peers print the program's HTML export of the same document, on the same run's machine.
PEERS = {"wkhtmltopdf": lambda html, pdf: ["wkhtmltopdf", "--quiet", "--enable-local-file-access", html, pdf],
         "weasyprint": lambda html, pdf: ["weasyprint", "--quiet", html, pdf]}


def peer_sizes(html, folder):
    sizes = {}
    for name, command in PEERS.items():
        if shutil.which(name) is None:
            continue
        pdf = os.path.join(folder, f"{name}.pdf")
        subprocess.run(command(html, pdf), check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=1800)
        if os.path.exists(pdf):
            sizes[f"{name}_mb"] = os.path.getsize(pdf) / 2**20
            sizes[f"{name}_pages"] = pages_of(pdf)
    return sizes


def pandoc_alone(markdown, folder):
    """Seconds pandoc takes by itself for the same Word export, reading the file."""
    start = time.monotonic()
    subprocess.run(["pandoc", "--from=gfm-emoji", "--to=docx", f"--resource-path={folder}",
                    f"--output={os.path.join(folder, 'pandoc-alone.docx')}", markdown],
                   check=True, stderr=subprocess.DEVNULL, timeout=1800)
    return time.monotonic() - start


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
        seconds, peak = export(r, 2, "Export as PDF", target, 900, finished=True)
        fonts, fonts_repeated = fonts_of(target)
        figure = dict(figure="export pdf", doc=doc, run=run, seconds=seconds, opened_mb=opened / 2**20,
                      peak_mb=peak / 2**20, pdf_mb=os.path.getsize(target) / 2**20, pages=pages_of(target),
                      fonts=fonts, fonts_repeated=fonts_repeated, load=os.getloadavg()[0])
        html = os.path.join(folder, f"{doc}.html")
        export(r, 1, "Export as HTML", html, 300)
        figure.update(peer_sizes(html, folder))
        if "wkhtmltopdf_mb" in figure:
            figure["size_to_wkhtmltopdf"] = figure["pdf_mb"] / figure["wkhtmltopdf_mb"]
        if shutil.which("pandoc"):
            figure["word_seconds"], _ = export(r, 3, "Export as Word", os.path.join(folder, f"{doc}.docx"), 900)
            figure["pandoc_alone_seconds"] = pandoc_alone(path, folder)
            figure["word_to_pandoc_alone"] = figure["word_seconds"] / figure["pandoc_alone_seconds"]
        print(json.dumps(figure), flush=True)
        return figure
    finally:
        r.close()


def main():
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    args = sys.argv[1:]
    docs = ["9k", "1m", "5m"]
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
                               ("PDF size (MB)", "pdf_mb", "{:.2f}"), ("pages", "pages", "{}"),
                               ("fonts listed (pdffonts)", "fonts", "{}"),
                               ("fonts listed again by the same name", "fonts_repeated", "{}"),
                               ("wkhtmltopdf's PDF size (MB)", "wkhtmltopdf_mb", "{:.2f}"),
                               ("wkhtmltopdf's pages", "wkhtmltopdf_pages", "{}"),
                               ("weasyprint's PDF size (MB)", "weasyprint_mb", "{:.2f}"),
                               ("weasyprint's pages", "weasyprint_pages", "{}"),
                               ("PDF size to wkhtmltopdf's", "size_to_wkhtmltopdf", "{:.2f}"),
                               ("seconds to the Word file in place", "word_seconds", "{:.2f}"),
                               ("seconds for pandoc alone", "pandoc_alone_seconds", "{:.2f}"),
                               ("Word export to pandoc alone", "word_to_pandoc_alone", "{:.2f}")]:
        if not any(field in f for f in figures):
            continue
        cells = [form.format(median([f[field] for f in figures if f["doc"] == doc and field in f]))
                 if any(f["doc"] == doc and field in f for f in figures) else "" for doc in docs]
        print(f"| {label} | " + " | ".join(cells) + " |", file=sys.stderr)


if __name__ == "__main__":
    main()
