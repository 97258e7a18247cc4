"""Part 6 of the bench's table (key to screen from outside, a fast typist's CPU, the memory of
a still window, both rendering plans) and the budgets for typing at any size, from the
records of key_to_screen.py, app_bench.py and preview_bench.mjs. Every budget is a median
of ratios taken pair by pair within a round, as the rest of the table."""
import statistics

QUILLION = "Quillion"
PEER = "apostrophe"
APP_TYPING = "Quillion app (WebKitGTK)"
# Misspelled words typed with their spaces, with WebKit's spell checker on and off: what
# checking costs a key.
SPELLING = "Quillion, words typed"
NO_SPELLING = "Quillion, words typed, spell checking off"
TYPIST_GAP_MS = 150


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, len(ordered) * p // 100)]


def summarize(records, row, pick, ratios, stat, load_of):
    """Adds part 6 to the table through row(); returns the budget lines."""
    plan = next((r for r in records if r["figure"] == "plan"), None)
    if plan is None:
        return []
    other = f"{QUILLION}, {plan['other']} plan"
    floor = f"bare web view, {plan['shipped']} plan"
    keys = pick("key to screen")
    # The first key after opening pays for set-up done on first use, in every program: it
    # has its own row, and the percentiles are taken over the keys after it.
    for r in keys:
        typed = r["serverMs"][1:] or r["serverMs"]
        r["first"], r["p50"], r["p95"] = r["serverMs"][0], percentile(typed, 50), percentile(typed, 95)
        r["cpuPerKey"] = statistics.median(r["cpuMs"])
    subjects = [s for s in (QUILLION, other, SPELLING, NO_SPELLING, PEER, floor, f"bare web view, {plan['other']} plan")
                if any(r["subject"] == s for r in keys)]
    order = ["small", "100k", "1m", "5m"]
    docs = sorted({r["doc"] for r in keys}, key=order.index)

    def runs(figure, subject, doc, key, **match):
        return {r["run"]: r[key] for r in pick(figure, subject, doc=doc, **match) if r.get(key) is not None}

    def paired(a, b):
        return ratios({("", k): v for k, v in a.items()}, {("", k): v for k, v in b.items()})

    for doc in docs:
        for subject in subjects:
            items = pick("key to screen", subject, doc=doc)
            if not items:
                continue
            load = load_of(items)
            for p in ("p50", "p95"):
                row("6 keys", f"{subject}: key to screen {p} (ms)", doc, [r[p] for r in items], "{:.0f}", load=load)
            row("6 keys", f"{subject}: first key after opening (ms)", doc, [r["first"] for r in items], "{:.0f}",
                load=load)
            row("6 keys", f"{subject}: tree CPU a key, keys spaced (ms)", doc, [r["cpuPerKey"] for r in items],
                "{:.0f}", load=load)
            row("6 keys", f"{subject}: keys typed while not still", doc, [r["notStill"] for r in items], "{:.0f}")
        if any(r["subject"] == other for r in keys if r["doc"] == doc):
            for p in ("p50", "p95"):
                row("6 plan", f"{other} ÷ {QUILLION} ({plan['shipped']}): key to screen {p}", doc,
                    paired(runs("key to screen", other, doc, p), runs("key to screen", QUILLION, doc, p)), "{:.2f}×")
        if any(r["subject"] == NO_SPELLING for r in keys if r["doc"] == doc):
            for key, what in (("p50", "key to screen p50"), ("p95", "key to screen p95"),
                              ("cpuPerKey", "tree CPU a key, keys spaced")):
                row("6 spelling", f"{SPELLING} ÷ {NO_SPELLING}: {what}", doc,
                    paired(runs("key to screen", SPELLING, doc, key), runs("key to screen", NO_SPELLING, doc, key)),
                    "{:.2f}×")
    for doc in docs:
        for subject in subjects:
            items = pick("typist cpu", subject, doc=doc)
            if items:
                row("6 typist", f"{subject}: a key every {TYPIST_GAP_MS} ms, tree CPU a key (ms)", doc,
                    [r["cpuPerKeyMs"] for r in items], "{:.0f}", load=load_of(items))
        if pick("typist cpu", NO_SPELLING, doc=doc):
            row("6 spelling", f"{SPELLING} ÷ {NO_SPELLING}: a key every {TYPIST_GAP_MS} ms, tree CPU a key", doc,
                paired(runs("typist cpu", SPELLING, doc, "cpuPerKeyMs"), runs("typist cpu", NO_SPELLING, doc, "cpuPerKeyMs")),
                "{:.2f}×")
    for subject in subjects:
        for r_doc in sorted({r["doc"] for r in pick("memory still", subject)}):
            items = pick("memory still", subject, doc=r_doc)
            for key, name in (("pssMb", "Pss"), ("rssMb", "Rss")):
                row("6 memory", f"{subject}: tree {name}, window still (MB)", r_doc, [r[key] for r in items], "{:.0f}",
                    load=load_of(items))
            if subject == other:
                row("6 plan", f"{other} ÷ {QUILLION} ({plan['shipped']}): tree Pss", r_doc,
                    paired(runs("memory still", other, r_doc, "pssMb"), runs("memory still", QUILLION, r_doc, "pssMb")),
                    "{:.2f}×")

    budgets = []
    label = {"1m": "1 MB", "5m": "5 MB"}

    def budget(name, values, limit, applies=True, load=""):
        text, med = stat(values, "{:.2f}×")
        if med is None:
            verdict = "not measured"
        elif not applies:
            verdict = "does not apply"
        else:
            verdict = "MET" if med <= limit else "NOT MET"
        budgets.append((name, text, f"≤ {limit:g}×", verdict, load))

    def key_load(*docs_):
        return load_of([r for r in keys if r["doc"] in docs_ and r["subject"] in (QUILLION, PEER, floor)])

    for doc in ("1m", "5m"):
        budget(f"key to screen p95 at {label[doc]} ÷ Quillion's at 4 KB", paired(
            runs("key to screen", QUILLION, doc, "p95"), runs("key to screen", QUILLION, "small", "p95")), 1.25,
            load=key_load(doc, "small"))
    floor_vs_peer = paired(runs("key to screen", floor, "small", "p50"), runs("key to screen", PEER, "small", "p50"))
    # The floor's budget applies where a bare web view itself cannot come within 1.5× of the peer.
    floor_applies = not floor_vs_peer or statistics.median(floor_vs_peer) > 1.5
    if floor_vs_peer:
        budgets.append((f"({floor} ÷ apostrophe, key to screen p50 at 4 KB: decides which budget applies)",
                        stat(floor_vs_peer, "{:.2f}×")[0], "", "", key_load("small")))
    for p in ("p50", "p95"):
        budget(f"key to screen {p} at 4 KB ÷ apostrophe's", paired(
            runs("key to screen", QUILLION, "small", p), runs("key to screen", PEER, "small", p)), 1.5,
            applies=not floor_applies, load=key_load("small"))
        budget(f"key to screen {p} at 4 KB ÷ the floor's ({floor})", paired(
            runs("key to screen", QUILLION, "small", p), runs("key to screen", floor, "small", p)), 1.2,
            applies=floor_applies, load=key_load("small"))

    def typist_typing(doc, key):
        return runs("typing", APP_TYPING, doc, key, gapMs=TYPIST_GAP_MS)

    typing_load = load_of([r for r in pick("typing", APP_TYPING) if r.get("gapMs") == TYPIST_GAP_MS])
    budget(f"a key every {TYPIST_GAP_MS} ms, in-page key to frame p95 at 1 MB ÷ at 4 KB",
           paired(typist_typing("1m", "p95"), typist_typing("small", "p95")), 1.25, load=typing_load)
    budget(f"a key every {TYPIST_GAP_MS} ms, tree CPU a key at 1 MB ÷ at 4 KB",
           paired(runs("typist cpu", QUILLION, "1m", "cpuPerKeyMs"), runs("typist cpu", QUILLION, "small", "cpuPerKeyMs")),
           1.5, load=load_of(pick("typist cpu", QUILLION)))
    budget(f"a key every {TYPIST_GAP_MS} ms, tree CPU a key at 4 KB ÷ apostrophe's",
           paired(runs("typist cpu", QUILLION, "small", "cpuPerKeyMs"), runs("typist cpu", PEER, "small", "cpuPerKeyMs")),
           1.5, load=load_of(pick("typist cpu", doc="small")))
    # One render: renderPreview on the same document in part 2 (Node, the same engine family
    # as the page's worker but not the web view's); the catch-up is polled every 100 ms.
    budget("last key → preview shows it at 1 MB ÷ one renderPreview of 1 MB",
           paired(typist_typing("1m", "previewCaughtUpMs"), runs("preview", "renderPreview", "1m", "ms")), 1.0,
           load=typing_load)
    for doc, limit in (("1m", 0.5), ("5m", 0.2)):
        budget(f"open to first screen painted at {label[doc]} ÷ apostrophe's",
               paired(runs("open", QUILLION, doc, "painted"), runs("open", PEER, doc, "painted")), limit)
    for key, name in (("pssMb", "Pss"), ("rssMb", "Rss")):
        budget(f"tree {name} with 1 MB open, window still ÷ apostrophe's",
               paired(runs("memory still", QUILLION, "1m", key), runs("memory still", PEER, "1m", key)), 1.5,
               load=load_of(pick("memory still", doc="1m")))
    return budgets
