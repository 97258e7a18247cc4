#!/usr/bin/env python3
"""Prints the bench's one table from the JSON lines the measuring scripts wrote.
    summarize.py RESULTS.jsonl
Each figure is the median with [min-max] and the number of runs; each comparison is a
ratio taken pair by pair within a run (same document, same round), then summarised the
same way, so that a noisy moment weighs on both sides of a pair alike."""
import json
import os
import statistics
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import typing_budgets  # noqa: E402

records = [json.loads(line) for line in open(sys.argv[1]) if line.startswith("{")]
rows = []


def stat(values, fmt):
    values = [v for v in values if v is not None]
    if not values:
        return "n/a", None
    med = statistics.median(values)
    return f"{fmt.format(med)} [{fmt.format(min(values))}–{fmt.format(max(values))}] n={len(values)}", med


def load_of(items):
    """The load average (1 min) the records were taken at, as a range."""
    loads = [r["load"] for r in items if r.get("load") is not None]
    return f"{min(loads):.1f}–{max(loads):.1f}" if loads else ""


def row(figure, what, doc, values, fmt, budget=None, check=None, load=""):
    text, med = stat(values, fmt)
    verdict = "" if check is None or med is None else ("met" if check(med) else "NOT met")
    rows.append((figure, what, doc, text, budget or "", verdict, load))


def pick(figure, subject=None, **keys):
    return [r for r in records if r["figure"] == figure and (subject is None or r.get("subject") == subject)
            and all(r.get(k) == v for k, v in keys.items())]


def by_run(items, key):
    return {(r["doc"], r["run"]): r[key] for r in items}


def ratios(numerators, denominators):
    return [n / denominators[k] for k, n in numerators.items() if k in denominators and denominators[k]]


def docs_of(items):
    order = ["small", "100k", "1m", "5m", "10m", "50m"]
    return sorted({r["doc"] for r in items}, key=lambda d: order.index(d) if d in order else 99)


# 1. Back end in process.
base_name = "read + validate UTF-8"
for doc in docs_of(pick("backend")):
    base = by_run(pick("backend", base_name, doc=doc), "ms")
    row("1 back end", f"{base_name} (ms)", doc, list(base.values()), "{:.1f}")
    for op in ("OpenMarkdownPath", "SaveMarkdown"):
        times = by_run(pick("backend", op, doc=doc), "ms")
        row("1 back end", f"{op} (ms)", doc, list(times.values()), "{:.1f}")
        row("1 back end", f"{op} ÷ read + validate", doc, ratios(times, base), "{:.2f}×", "≤ 3×", lambda m: m <= 3)

# 2. Preview.
for doc in docs_of(pick("preview")):
    ours = by_run(pick("preview", "renderPreview", doc=doc), "ms")
    floor = by_run(pick("preview", "md4c (md2html)", doc=doc), "ms")
    row("2 preview", "renderPreview (ms)", doc, list(ours.values()), "{:.1f}")
    if floor:
        row("2 preview", "md4c md_html, the floor (ms)", doc, list(floor.values()), "{:.2f}")
        row("2 preview", "renderPreview ÷ md4c", doc, ratios(ours, floor), "{:.0f}×", "informational")

# 3. Typing.
# Keys come faster than a long document handles them, so they queue and the latency grows
# with the number typed; the cost of one key is the whole stretch from the first key to the
# last key's frame, divided by the keys.
for r in pick("typing"):
    r["perKey"] = (r["typingMs"] + r["max"]) / r["keys"]
for doc in docs_of(pick("typing")):
    ours = pick("typing", "Quillion page in Chromium", doc=doc)
    bare = pick("typing", "bare text area in Chromium", doc=doc)
    unstyled = pick("typing", "Quillion page in Chromium, no Markdown styling", doc=doc)
    app = pick("typing", "Quillion app (WebKitGTK)", doc=doc)
    if ours:
        row("3 typing", "key → next frame p50 (ms)", doc, [r["p50"] for r in ours], "{:.0f}")
        row("3 typing", "key → next frame p95 (ms)", doc, [r["p95"] for r in ours], "{:.0f}", "≤ 16 ms",
            lambda m: m <= 16)
        row("3 typing", "keys measured per run", doc, [r["keys"] for r in ours], "{:.0f}")
        row("3 typing", "last key → preview shows it (ms)", doc, [r["previewCaughtUpMs"] for r in ours], "{:.0f}")
        row("3 typing", "cost per key: (typing + last frame) ÷ keys (ms)", doc, [r["perKey"] for r in ours], "{:.0f}")
        row("3 typing", "browser tree CPU a key (ms)", doc, [r["cpuPerKeyMs"] for r in ours if "cpuPerKeyMs" in r], "{:.1f}")
    if unstyled:
        row("3 typing", "no Markdown styling: key → next frame p50 (ms)", doc, [r["p50"] for r in unstyled], "{:.0f}")
        row("3 typing", "no Markdown styling: key → next frame p95 (ms)", doc, [r["p95"] for r in unstyled], "{:.0f}")
        row("3 typing", "no Markdown styling: browser tree CPU a key (ms)", doc, [r["cpuPerKeyMs"] for r in unstyled],
            "{:.1f}")
        row("3 typing", "p95 with the styling ÷ without", doc, ratios(by_run(ours, "p95"), by_run(unstyled, "p95")),
            "{:.2f}×", "informational")
        row("3 typing", "CPU a key with the styling ÷ without", doc,
            ratios(by_run(ours, "cpuPerKeyMs"), by_run(unstyled, "cpuPerKeyMs")), "{:.2f}×", "informational")
    if bare:
        row("3 typing", "bare text area, same text: p95 (ms)", doc, [r["p95"] for r in bare], "{:.0f}")
        row("3 typing", "bare text area: cost per key (ms)", doc, [r["perKey"] for r in bare], "{:.0f}")
        row("3 typing", "cost per key ÷ bare text area's", doc, ratios(by_run(ours, "perKey"), by_run(bare, "perKey")),
            "{:.2f}×", "informational")
    if app:
        row("3 typing", "real app: key → next frame p50 (ms)", doc, [r["p50"] for r in app], "{:.0f}")
        row("3 typing", "real app: key → next frame p95 (ms)", doc, [r["p95"] for r in app], "{:.0f}", "≤ 16 ms",
            lambda m: m <= 16)
        row("3 typing", "real app: keys measured per run", doc, [r["keys"] for r in app], "{:.0f}")
        row("3 typing", "real app: last key → preview shows it (ms)", doc, [r["previewCaughtUpMs"] for r in app],
            "{:.0f}")
        row("3 typing", "real app: cost per key (ms)", doc, [r["perKey"] for r in app], "{:.0f}")

# 4. Open to ready.
budgets = {"small": 1 / 2, "1m": 1 / 5, "5m": 1 / 10}
for doc in docs_of(pick("open")):
    ours = pick("open", "Quillion", doc=doc)
    peer = pick("open", "apostrophe", doc=doc)
    for key, label in (("painted", "first screen painted, final look"), ("settled", "settled (tree CPU quiet)")):
        row("4 open", f"Quillion: {label} (s)", doc, [r[key] for r in ours], "{:.2f}", load=load_of(ours + peer))
        if peer:
            row("4 open", f"apostrophe: {label} (s)", doc, [r[key] for r in peer], "{:.2f}")
            limit = budgets.get(doc)
            row("4 open", f"Quillion ÷ apostrophe, {key}", doc, ratios(by_run(ours, key), by_run(peer, key)), "{:.2f}",
                f"≤ {limit:.2f}" if limit else None, (lambda m, l=limit: m <= l) if limit else None)

# 5. Memory.
memory_doc = next((r["doc"] for r in pick("memory")), "1m")
opened = {r["run"]: r["mb"] for r in pick("memory", "Quillion", stage="opened")}
peer_opened = {r["run"]: r["mb"] for r in pick("memory", "apostrophe", stage="opened")}
edited = [r for r in pick("memory", "Quillion") if r["stage"].startswith("after")]
if opened:
    row("5 memory", "Quillion tree RSS, opened (MB)", memory_doc, list(opened.values()), "{:.0f}")
if peer_opened:
    row("5 memory", "apostrophe tree RSS, opened (MB)", memory_doc, list(peer_opened.values()), "{:.0f}")
    row("5 memory", "Quillion ÷ apostrophe, opened", memory_doc,
        [opened[k] / v for k, v in peer_opened.items() if k in opened], "{:.2f}", "≤ 1", lambda m: m <= 1)
if edited:
    row("5 memory", f"Quillion tree RSS {edited[0]['stage']} (MB)", memory_doc, [r["mb"] for r in edited], "{:.0f}")
    row("5 memory", f"growth from {edited[0]['stage'].removeprefix('after ')} (MB)", memory_doc,
        [r["mb"] - opened[r["run"]] for r in edited if r["run"] in opened], "{:+.0f}", "≤ 64 MB", lambda m: m <= 64)

# 7. Export.
for doc in docs_of(pick("export")):
    ours = pick("export", "Quillion export HTML", doc=doc)
    pandoc = pick("export", "pandoc -s -f commonmark -t html", doc=doc)
    row("7 export", "Quillion: export HTML (ms)", doc, [r["ms"] for r in ours], "{:.0f}", load=load_of(ours + pandoc))
    row("7 export", "pandoc -s -f commonmark -t html (ms)", doc, [r["ms"] for r in pandoc], "{:.0f}")
    row("7 export", "Quillion ÷ pandoc, export HTML", doc, ratios(by_run(ours, "ms"), by_run(pandoc, "ms")), "{:.2f}",
        "≤ 0.50", lambda m: m <= 0.5)
for doc in docs_of(pick("export pdf")):
    pdf = pick("export pdf", doc=doc)
    row("7 export", "Quillion: export PDF, dialog accepted to file in place (s)", doc, [r["seconds"] for r in pdf],
        "{:.1f}", load=load_of(pdf))
    row("7 export", "tree RSS with the document open (MB)", doc, [r["opened_mb"] for r in pdf], "{:.0f}")
    row("7 export", "tree RSS at its peak while exporting PDF (MB)", doc, [r["peak_mb"] for r in pdf], "{:.0f}")
    row("7 export", "Quillion: PDF size (KB)", doc, [r["pdf_mb"] * 1024 for r in pdf], "{:.0f}")
    row("7 export", "fonts pdffonts lists again by the same name", doc, [r["fonts_repeated"] for r in pdf], "{:.0f}",
        "0", lambda m: m == 0)
    for peer in ("wkhtmltopdf", "weasyprint"):
        printed = [r for r in pdf if f"{peer}_mb" in r]
        if printed:
            row("7 export", f"{peer}: PDF size of the HTML export (KB)", doc, [r[f"{peer}_mb"] * 1024 for r in printed],
                "{:.0f}")
    printed = [r for r in pdf if "size_to_wkhtmltopdf" in r]
    if printed:
        row("7 export", "Quillion ÷ wkhtmltopdf, PDF size", doc, [r["size_to_wkhtmltopdf"] for r in printed], "{:.2f}",
            "≤ 1.5", lambda m: m <= 1.5)

budget_rows = typing_budgets.summarize(records, row, pick, ratios, stat, load_of)

errors = [r for r in records if r["figure"] == "error"]


def table(header, lines):
    widths = [max(len(str(r[i])) for r in lines + [header]) for i in range(len(header))]
    line = lambda cells: "| " + " | ".join(str(c).ljust(w) for c, w in zip(cells, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in lines:
        print(line(r))


table(("Figure", "Measure", "Doc", "Median [min–max] n", "Budget", "", "Load"), rows)
if budget_rows:
    print()
    print("Budgets for typing at any size (each a median of ratios taken pair by pair in one round)")
    table(("Budget", "Figure", "Limit", "", "Load"), budget_rows)
for e in errors:
    print(f"error: {e['subject']} {e['doc']} run {e['run']}: {e['error']}")
sys.exit(1 if errors else 0)
