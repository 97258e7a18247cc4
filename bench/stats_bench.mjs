// The status bar's word count in Node on the bench's documents; one JSON line per
// measurement, and a table of medians on standard error at the end. Per document and run:
//   whole text            counting a text at once, as a document opened
//   editor text, opened   the editor's text counted the first time, piece by piece
//   editor text, a key    the count after one key typed past the middle: only the pieces
//                         the key changed are counted again (median of keysPerRun keys)
//     node stats_bench.mjs RUNS FILE...
import { readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { basename, join } from "node:path";
import { pathToFileURL } from "node:url";
import { median, printTable } from "./figure_table.mjs";
import { buildPageModules, uiRoot } from "./page_modules.mjs";

const [runs, ...files] = process.argv.slice(2);
const keysPerRun = 20;
const { Text } = await import(pathToFileURL(createRequire(join(uiRoot, "package.json")).resolve("@codemirror/state")).href);

const {
  outDir,
  modules: [{ documentStats, editorTextStats }],
} = await buildPageModules("quillion-stats-bench-", { documentStats: "text/documentStats.ts" });
try {
  const figures = [];
  const record = (subject, doc, run, ms) => {
    figures.push({ subject, doc, ms });
    console.log(JSON.stringify({ figure: "stats", subject, doc, run, ms }));
  };
  const timed = (work) => {
    const start = performance.now();
    work();
    return performance.now() - start;
  };
  const texts = files.map((file) => [basename(file, ".md"), readFileSync(file, "utf8")]);
  documentStats(texts[0][1]); // the first call also compiles the code
  for (let run = 1; run <= Number(runs); run += 1) {
    for (const [doc, text] of texts) {
      record("whole text", doc, run, timed(() => documentStats(text)));
      let editorText = Text.of(text.split("\n"));
      record("editor text, opened", doc, run, timed(() => editorTextStats(editorText)));
      let at = text.indexOf(" ", text.indexOf("\n\n", text.length >> 1) + 2);
      const keys = [];
      for (let key = 0; key < keysPerRun; key += 1, at += 1) {
        editorText = editorText.replace(at, at, Text.of(["x"]));
        keys.push(timed(() => editorTextStats(editorText)));
      }
      record("editor text, a key", doc, run, median(keys));
    }
  }
  const subjects = [...new Set(figures.map((figure) => figure.subject))];
  const docs = texts.map(([doc]) => doc);
  printTable([
    ["median ms", ...docs],
    ...subjects.map((subject) => [
      subject,
      ...docs.map((doc) => median(figures.filter((f) => f.subject === subject && f.doc === doc).map((f) => f.ms)).toFixed(3)),
    ]),
  ]);
} finally {
  rmSync(outDir, { recursive: true, force: true });
}
