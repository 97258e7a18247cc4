// @vitest-environment node
/// <reference types="node" />
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import spec from "commonmark-spec";
import { describe, expect, it } from "vitest";
import { randomEdit, seededRandom } from "../testing/randomEdits";
import { firstPiece, renderDocument, renderEdit, shownBlocksOf, type PreviewDocument } from "./previewDocument";
import { renderPreview } from "./renderPreview";
import { lineStartsOf } from "./sourceLines";
import { topLevelBlocks } from "./topLevelBlocks";

const repoRoot = new URL("../../../", import.meta.url).pathname;

// The CommonMark specification's examples, a section to a document, joined with blank
// lines or, for every third section, directly, so that examples also run into each other.
function specDocuments(): [string, string][] {
  const sections = new Map<string, string[]>();
  for (const { section, markdown } of spec.tests) {
    sections.set(section, [...(sections.get(section) ?? []), markdown.replace(/→/g, "\t")]);
  }
  return [...sections].map(([section, examples], index) => [`CommonMark: ${section}`, examples.join(index % 3 ? "\n" : "")]);
}

function generatedDocuments(): [string, string][] {
  const outDir = mkdtempSync(join(tmpdir(), "quillion-preview-docs-"));
  try {
    execFileSync("python3", [join(repoRoot, "bench/gen_docs.py"), outDir, "small", "100k"]);
    const long = readFileSync(join(outDir, "100k.md"), "utf8");
    return [
      ["generated small.md", readFileSync(join(outDir, "small.md"), "utf8")],
      ["generated 100k.md, first 16 KB", long.slice(0, long.indexOf("\n## ", 16_000))],
    ];
  } finally {
    rmSync(outDir, { recursive: true, force: true });
  }
}

// Footnotes referred to from many blocks, before and after their definitions, some twice,
// one defined twice and one never referred to, beside task lists.
const footnotesDocument = [
  "# Notes[^one]",
  "First[^two] paragraph, again[^one].",
  "- [ ] a task[^three]\n- [x] done\n  - [ ] nested[^two]",
  "[^two]: The second note,\n    on two lines.",
  "> quoted[^four]",
  "| a | b[^one] |\n|---|---|\n| c[^three] | d |",
  "[^one]: The first note.\n\n    Its second paragraph.",
  "Text `[^one]` in code, and [^none] undefined.",
  "[^three]: Three, first text.",
  "[^unused]: Nobody refers to this.",
  "[^four]: - a list in a note",
  "[^three]: Three, the text that counts.",
  "The end[^four].",
].join("\n\n");

const documents: [string, string][] = [
  ...specDocuments(),
  ["footnotes and task lists", footnotesDocument],
  ["showcase fixture", readFileSync(join(repoRoot, "ui/browser-tests/fixtures/showcase.md"), "utf8")],
  ...generatedDocuments(),
];

const htmlOf = (document: PreviewDocument) => document.blockHtml;

// Every render here resolves local pictures and videos, as the desktop program does.
const media = { base: "quillion://local/t0ken/", folder: "/home/me/notes" };

// What a whole render of text gives: the HTML, its blocks, and the state a fresh render keeps.
function expectSameAsWhole(document: PreviewDocument, text: string, context: string, firstPieceLines = 100) {
  const html = shownBlocksOf(document).blocks;
  const whole = renderPreview(text, media);
  if (html.join("") !== whole) {
    expect.fail(`${context}\n--- text ---\n${JSON.stringify(text)}\n--- incremental ---\n${html.join("")}\n--- whole ---\n${whole}`);
  }
  expect(html, context).toEqual(topLevelBlocks(whole));
  expect(document, context).toEqual(renderDocument(text, undefined, firstPieceLines, media));
  expect(document.lineStarts, context).toEqual(lineStartsOf(text));
}

// Applies edits in a row to a document, checking every result against a whole render.
// Returns how many of them the incremental path rendered.
function runEdits(name: string, text: string, seed: number, edits: number): number {
  const random = seededRandom(seed);
  let document = renderDocument(text, undefined, undefined, media);
  let incremental = 0;
  for (let step = 0; step < edits; step += 1) {
    const next = randomEdit(document.text, random);
    const context = `${name}, seed ${seed}, edit ${step}: ${JSON.stringify(next.edit)} inserting ${JSON.stringify(next.text.slice(next.edit.from, next.edit.toB))}`;
    const before = htmlOf(document).slice();
    const splice = renderEdit(document, next.text, next.edit);
    if (splice) {
      incremental += 1;
      before.splice(splice.at, splice.removed, ...splice.added);
      expect(before, context).toEqual(htmlOf(document));
    } else {
      expect(htmlOf(document), context).toEqual(before);
      document = renderDocument(next.text, undefined, undefined, media);
    }
    // Whole renders in pieces of a few lines cut the text at many block boundaries.
    expectSameAsWhole(document, next.text, context, 1 + Math.floor(random() * 12));
  }
  return incremental;
}

// Edits whose reach a renderer can easily misjudge, each to one small fixture.
const reachingEdits: [string, string, string, string][] = [
  ["closing a definition's title five lines on", "[a]: /u\n'x\ny\nw\nv\nzz\n\n[a]", "z\n\n", "z'\n\n"],
  ["breaking a table's delimiter row under a paragraph", "p\n| x |\n|---|\n| 1 |\n\nq", "-|\n", "x|\n"],
  ["editing after a video whose figure a typed placeholder took", "@@QUILLION_VIDEO_0@@\n\na\n\nb\n\nc\n\n::video[A](a)\n\ne", "\ne", "\nee"],
  ["opening a fence above everything", "a\n\nb\n\n- c\n\n> d", "a", "```\na"],
  ["indenting a paragraph after blank lines under indented code", "    code\n\n\n\npara\n\nend", "para", "    para"],
  ["removing the blank line before a lazy continuation", "> a\n\nb\n\nc", "a\n\nb", "a\nb"],
  ["giving a table its delimiter row inside a paragraph", "a\n| x |\nb\n\nc", "| x |\n", "| x |\n|---|\n"],
  ["underlining a paragraph's second line", "a\nb\n\nc", "b\n", "b\n===\n"],
  ["joining two lists", "- a\n\npara\n\n- b", "\npara\n", ""],
  ["turning a list into an ordered one", "- a\n- b\n\nx", "- a", "1. a"],
  ["adding a video before one shown as code", "x\n\n```\n::video[B](b)\n```", "x", "::video[A](a)"],
  ["removing a video before one in a paragraph", "::video[A](a)\n\ny\n::video[B](b)", "::video[A](a)", ""],
  ["typing a placeholder before a video", "p\n\n::video[A](a)", "p", "@@QUILLION_VIDEO_0@@"],
  ["defining a reference used above", "[r]\n\ntext", "text", "[r]: /u"],
  ["breaking a definition used above", "[r]\n\n[r]: /u", "]:", "] :"],
  ["joining a definition and the video directive that was its address", "[v]:\n::video[T](t.mp4)\n\n[v]", "]:\n", "]: "],
  ["adding a video before a definition whose label holds one", "x\n\n[r\n::video[T](t.mp4)\nr]: /u\n\n[r\n@ r]", "x", "::video[A](a)\n"],
  ["referring to a footnote before its first reference", "a[^x] b[^y]\n\nc\n\n[^x]: X\n[^y]: Y", "a", "a[^y]"],
  ["removing a footnote's first reference", "a[^x] b[^y]\n\nc[^x]\n\n[^x]: X\n[^y]: Y", "[^x] b", " b"],
  ["defining a footnote referred to above", "a[^x]\n\nb\n\nc", "c", "[^x]: X"],
  ["breaking a footnote's definition", "a[^x]\n\n[^x]: X", "]:", "] :"],
  ["editing a note's text", "a[^x]\n\nb\n\n[^x]: X\n\nc", "X", "Xy"],
  ["editing text after a note defined twice", "a[^x]\n\n[^x]: one\n\n[^x]: two\n\nc", "c", "cc"],
  ["ending a note by a line that is not indented", "a[^x]\n\n[^x]: X\n\n    more\n\nc", "    more", "more"],
  ["indenting a definition into another note's list", "a[^x] b[^y]\n\n[^x]: - item\n\n[^y]: Why[^x]\n\nc", "[^y]: Why", "    [^y]: Why"],
  ["ticking a task", "- [ ] a\n- [ ] b", "[ ] b", "[x] b"],
  ["a CR typed before an LF", "a\n\nb\nc", "b", "b\r"],
  ["an LF typed after a CR", "a\r\rb\rc", "a\r", "a\r\n"],
];

describe("renderEdit on edits that reach far", () => {
  it.each(reachingEdits)("matches a whole render after %s", (_case, text, find, replace) => {
    const from = text.indexOf(find);
    const next = text.slice(0, from) + replace + text.slice(from + find.length);
    const document = renderDocument(text, undefined, undefined, media);
    const edited = renderEdit(document, next, { from, toA: from + find.length, toB: from + replace.length });
    expectSameAsWhole(edited ? document : renderDocument(next, undefined, undefined, media), next, _case);
  });
});

describe("renderDocument", () => {
  it.each([
    ["a definition whose title runs over many lines", "x\n\n[a]: /u\n'x\ny\nw\nv\nz'\n\n[a]\n"],
    ["a fence that runs to the end", "a\n\n```\nb\n\nc\n\nd\n"],
    ["a definition whose title runs through a heading's underline", "x\n\n[a]: /u \"t\n[b]: /v\nc\n===\nd\ne\"\n\n[a]\n"],
    ["blank lines and definitions only", "\n\n\n[a]: /u\n\n\n[b]: /v\n\n"],
    ["a placeholder before its directive", "@@QUILLION_VIDEO_0@@\n\nx\n\n::video[A](a)\n"],
    ["footnotes across blocks", footnotesDocument],
    ["a footnote definition that starts with another", "x[^r][^e]\n\n[^r]:[^e]:\n\t.\n\ny"],
  ])("gives the whole render in pieces of any size for %s", (_case, text) => {
    for (let firstLines = 1; firstLines < 10; firstLines += 1) {
      expect(shownBlocksOf(renderDocument(text, undefined, firstLines, media)).blocks.join("")).toBe(renderPreview(text, media));
    }
  });

  it("hands over the blocks piece by piece, the first piece about the lines asked for", () => {
    const text = Array.from({ length: 40 }, (_, index) => `Paragraph ${index}`).join("\n\n");
    const pieces: string[][] = [];
    const document = renderDocument(text, (blocks) => void pieces.push(blocks.map((block) => block.html)), 10);
    expect(pieces[0]).toEqual(["<p>Paragraph 0</p>\n", "<p>Paragraph 1</p>\n", "<p>Paragraph 2</p>\n", "<p>Paragraph 3</p>\n"]);
    expect(pieces.length).toBeGreaterThan(1);
    expect(pieces.flat()).toEqual(document.blockHtml);
  });

  it("gives the first piece alone, as the whole render hands it over first", () => {
    const text = Array.from({ length: 400 }, (_, index) => `Paragraph ${index}\n  continued`).join("\n\n");
    const pieces: string[][] = [];
    renderDocument(text, (blocks) => void pieces.push(blocks.map((block) => block.html)));
    expect(pieces.length).toBeGreaterThan(1);
    expect(firstPiece(text).map((block) => block.html)).toEqual(pieces[0]);
  });
});

describe("footnotes across blocks", () => {
  // Per shown block: the numbers its references show, and the notes' text in their order.
  const numbersOf = (document: PreviewDocument) =>
    shownBlocksOf(document).blocks.map((html) =>
      html.startsWith("<section") ? [...html.matchAll(/<p>(\w+)/g)].map((match) => match[1]).join(" ") : [...html.matchAll(/>\[(\d+)\]</g)].map((match) => match[1]).join(" "),
    );
  const text = "a[^x]\n\nb[^y] c[^x]\n\n[^x]: Ex\n\nd\n\n[^y]: Why";

  it("numbers references by the whole document's first references, however it is cut into pieces", () => {
    for (const firstLines of [1, 2, 3, 100]) {
      expect(numbersOf(renderDocument(text, undefined, firstLines)), `pieces of ${firstLines}`).toEqual(["1", "2 1", "", "Ex Why"]);
    }
  });

  it.each([
    ["a reference before the first", "a[^x]", "[^y] a[^x]", ["1 2", "1 2", "", "Why Ex"]],
    ["the first reference removed", "a[^x]", "a", ["", "1 2", "", "Why Ex"]],
    ["a note's text edited", "Ex", "Exe", ["1", "2 1", "", "Exe Why"]],
    ["the definition of a note broken", "[^y]:", "[^y] :", ["1", "1", "", "", "Ex"]],
  ])("renumbers them after %s", (_case, find, replace, numbers) => {
    const from = text.indexOf(find);
    const next = text.slice(0, from) + replace + text.slice(from + find.length);
    const document = renderDocument(text, undefined, 1, media);
    const edited = renderEdit(document, next, { from, toA: from + find.length, toB: from + replace.length }) ? document : renderDocument(next, undefined, undefined, media);
    expect(numbersOf(edited)).toEqual(numbers);
    expectSameAsWhole(edited, next, _case);
  });
});

describe("renderEdit against a whole render", () => {
  const counts = { edits: 0, incremental: 0 };

  it.each(documents.map(([name, text], index) => [name, text, index + 1] as const))(
    "gives the whole render's blocks after every random edit of %s",
    (name, text, seed) => {
      const edits = 100;
      counts.edits += edits;
      counts.incremental += runEdits(name, text, seed, edits);
    },
  );

  // Otherwise the comparisons above would mostly test whole renders.
  it("took the incremental path for most of those edits", () => {
    expect(counts.incremental).toBeGreaterThan(counts.edits * 0.6);
  });
});

// A longer sweep over many seeds, for when the renderer changes:
//     PREVIEW_SWEEP_SEEDS=200 npx vitest run src/preview/previewDocument.test.ts
const sweepSeeds = Number(process.env.PREVIEW_SWEEP_SEEDS ?? 0);

describe.skipIf(sweepSeeds === 0)("renderEdit against a whole render, over many seeds", () => {
  it.each(Array.from({ length: sweepSeeds }, (_, index) => 1000 + index))("gives the whole render's blocks for seed %i", (seed) => {
    for (const [name, text] of documents) runEdits(name, text, seed, 100);
  }, 600_000);
});
