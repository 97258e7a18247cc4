// Random, reproducible edits of a Markdown text, of the kinds that move block boundaries,
// for testing the incremental preview against whole renders.
import type { TextEdit } from "../text/textEdit";

// Things a writer types that start, end or join blocks.
const typed = [
  "\n", "\n\n", "```", "~~~", "```js\n", "- ", "* ", "+ ", "1. ", "2) ", "> ", ">", "# ", "## ",
  "===", "---", "\n===\n", "\n---\n", "***", "[ref]: /url\n", "[ref]", "[Ref]: /other 'title'\n",
  "[ref]:", "\t", "    ", "  ", "| a | b |\n|---|---|\n", "|", "|---|", "x", "word ", "*", "_",
  "`", "<div>", "::video[Clip](clip.mp4)", "\n::video[Two](two.mp4)\n", "\r\n", "\r", "\\",
  "example.com ", "\"q\" ", "--", "\u0000", "![map](img/map.png)", "![](file:///p.png)", "[p]: pics/p.png\n",
];

export interface RandomEdit {
  text: string;
  edit: TextEdit;
}

// A small fast generator (mulberry32), so that a seed gives the same edits everywhere.
export function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let mixed = Math.imul(state ^ (state >>> 15), 1 | state);
    mixed = (mixed + Math.imul(mixed ^ (mixed >>> 7), 61 | mixed)) ^ mixed;
    return ((mixed ^ (mixed >>> 14)) >>> 0) / 4294967296;
  };
}

function lineStartNear(text: string, offset: number): number {
  return text.lastIndexOf("\n", offset - 1) + 1;
}

// One random edit of text: typing at a random place or at a line start, deleting a few
// characters or a whole line, splitting or joining lines, or copying a line.
export function randomEdit(text: string, random: () => number): RandomEdit {
  const pick = <T>(items: readonly T[]) => items[Math.floor(random() * items.length)];
  const at = Math.floor(random() * (text.length + 1));
  const replace = (from: number, to: number, insert: string): RandomEdit => ({
    text: text.slice(0, from) + insert + text.slice(to),
    edit: { from, toA: to, toB: from + insert.length },
  });
  const kind = random();
  if (kind < 0.3) return replace(at, at, pick(typed));
  if (kind < 0.5) {
    const start = lineStartNear(text, at);
    return replace(start, start, pick(typed));
  }
  if (kind < 0.65) return replace(at, Math.min(text.length, at + 1 + Math.floor(random() * 12)), "");
  if (kind < 0.72) {
    const start = lineStartNear(text, at);
    const end = text.indexOf("\n", at);
    return replace(start, end < 0 ? text.length : end + 1, "");
  }
  if (kind < 0.8) return replace(at, at, "\n");
  if (kind < 0.9) {
    const end = text.indexOf("\n", at);
    return end < 0 ? replace(at, at, "\n") : replace(end, end + 1, pick(["", " "]));
  }
  const start = lineStartNear(text, at);
  const end = text.indexOf("\n", at);
  const line = text.slice(start, end < 0 ? text.length : end + 1);
  return replace(start, start, line.endsWith("\n") ? line : `${line}\n`);
}
