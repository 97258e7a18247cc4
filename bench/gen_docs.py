#!/usr/bin/env python3
"""Writes the bench's Markdown documents into OUTDIR: small.md (about 4 KB), 9k.md, 100k.md, 1m.md,
5m.md, 10m.md and 50m.md, each cut at a section boundary at or just past its size.
Deterministic: the same bytes on every machine and every run.
    gen_docs.py OUTDIR [NAME ...]
"""
import os
import random
import sys

SIZES = {"small": 4_000, "9k": 9_000, "100k": 100_000, "1m": 1_000_000, "5m": 5_000_000,
         "10m": 10_000_000, "50m": 50_000_000}

WORDS = ("editor preview render document markdown file window text line block inline "
         "parser token stream buffer cursor scroll theme export layout install build "
         "release option user value cache fast small simple clean native split pane "
         "focus mode save draft history heading table list quote code").split()


def sentence(r):
    words = [r.choice(WORDS) for _ in range(r.randint(6, 16))]
    for i, word in enumerate(words):
        p = r.random()
        if p < 0.05:
            words[i] = f"*{word}*"
        elif p < 0.08:
            words[i] = f"**{word}**"
        elif p < 0.10:
            words[i] = f"`{word}()`"
        elif p < 0.13:
            words[i] = f"[{word}](https://example.org/{word}/{r.randint(1, 999)})"
        elif p < 0.14:
            words[i] = f"https://www.example.com/docs/{word}"
        elif p < 0.15:
            words[i] = f'"{word}"'
        elif p < 0.16:
            words[i] = f"~~{word}~~"
    text = " ".join(words)
    return text[0].upper() + text[1:] + r.choice(".....!?")


def paragraph(r):
    return " ".join(sentence(r) for _ in range(r.randint(2, 6)))


def section(r, n):
    out = [f"## {r.choice(WORDS).title()} {r.choice(WORDS)} {n}", "", paragraph(r), ""]
    kind = r.randint(0, 5)
    if kind == 0:
        out += [f"- {sentence(r)}" for _ in range(r.randint(3, 8))]
    elif kind == 1:
        out += [f"{i + 1}. {sentence(r)}" for i in range(r.randint(3, 6))]
    elif kind == 2:
        out += ["```sh", f"$ quillion --{r.choice(WORDS)} {r.randint(1, 99)}",
                f"{r.choice(WORDS)} = {r.randint(1, 9999)}", "```"]
    elif kind == 3:
        out += ["| Option | Default | Meaning |", "|:-------|--------:|---------|"]
        out += [f"| `{r.choice(WORDS)}` | {r.randint(0, 100)} | {sentence(r)} |" for _ in range(r.randint(3, 8))]
    elif kind == 4:
        out += [f"> {sentence(r)}", f"> {sentence(r)}"]
    else:
        out += ["### Details", "", paragraph(r)]
    if n % 25 == 7:
        out += ["", f"::video[{r.choice(WORDS).title()} demo {n}](https://example.com/v{n}.mp4)"]
    return "\n".join(out) + "\n\n"


def document(target):
    r = random.Random(42)
    chunks = ["# Quillion bench document\n\n", paragraph(r) + "\n\n"]
    size = sum(len(c.encode()) for c in chunks)
    n = 0
    while size < target:
        chunk = section(r, n)
        chunks.append(chunk)
        size += len(chunk.encode())
        n += 1
    return "".join(chunks)


def main():
    outdir = sys.argv[1]
    names = sys.argv[2:] or list(SIZES)
    os.makedirs(outdir, exist_ok=True)
    for name in names:
        with open(os.path.join(outdir, f"{name}.md"), "w", encoding="utf-8", newline="\n") as f:
            f.write(document(SIZES[name]))


if __name__ == "__main__":
    main()
