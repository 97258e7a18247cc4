// The page's preview pipeline in Node on the bench's documents; one JSON line per
// measurement, and a table of medians on standard error at the end. The modules are
// bundled from the page's sources first, so the figures are for the code as it is now.
// Per document and run, one after the other:
//   renderPreview         a whole render, as every key cost before the preview rendered by blocks
//   renderEdit (a key)    one key typed into a paragraph in the middle, re-rendering by blocks
//                         (median of keysPerRun keys typed in a row)
//   editBetween           finding that key's change by comparing the texts, for callers
//                         that do not pass it
//   first blocks          open: renderDocument until it hands over its first piece
//   renderDocument        open: all pieces
//   headingsOf            the heading list's headings, read from the rendered blocks
//     node preview_bench.mjs RUNS FILE...
import { readFileSync, rmSync } from "node:fs";
import { basename } from "node:path";
import { median, printTable } from "./figure_table.mjs";
import { buildPageModules } from "./page_modules.mjs";

const [runs, ...files] = process.argv.slice(2);
const keysPerRun = 20;

const {
  outDir,
  modules: [{ renderPreview }, { renderDocument, renderEdit }, { editBetween }, { headingsOf }],
} = await buildPageModules("quillion-preview-bench-", {
  renderPreview: "preview/renderPreview.ts",
  previewDocument: "preview/previewDocument.ts",
  textEdit: "text/textEdit.ts",
  headings: "preview/headings.ts",
});
try {
  const texts = files.map((file) => [basename(file, ".md"), readFileSync(file, "utf8")]);
  renderPreview(texts[0][1]); // the first calls also compile the code
  renderDocument(texts[0][1]);

  const figures = [];
  const record = (subject, doc, run, ms) => {
    figures.push({ subject, doc, ms });
    console.log(JSON.stringify({ figure: "preview", subject, doc, run, ms }));
  };
  const timed = (work) => {
    const start = performance.now();
    const result = work();
    return [performance.now() - start, result];
  };
  // Where a writer types: the end of the first word of a paragraph past the middle.
  const typingPlace = (text) => {
    const paragraph = text.indexOf("\n\n", text.length >> 1) + 2;
    return text.indexOf(" ", paragraph);
  };

  for (let run = 0; run < Number(runs); run += 1) {
    for (const [doc, text] of texts) {
      record("renderPreview", doc, run, timed(() => renderPreview(text))[0]);

      let firstBlocksMs;
      const openStart = performance.now();
      const [openMs, opened] = timed(() =>
        renderDocument(text, () => {
          firstBlocksMs ??= performance.now() - openStart;
        }),
      );
      record("renderDocument: first blocks", doc, run, firstBlocksMs);
      record("renderDocument", doc, run, openMs);
      record("headingsOf", doc, run, timed(() => headingsOf(opened.blockHtml, opened.blockStarts))[0]);

      const keyTimes = [];
      const diffTimes = [];
      for (let key = 0, at = typingPlace(text); key < keysPerRun; key += 1, at += 1) {
        const before = opened.text;
        const next = `${before.slice(0, at)}x${before.slice(at)}`;
        // The worker builds the edited text from pieces as here, and renderEdit pays for
        // making it one string; the page compares texts it already holds whole.
        const [ms, splice] = timed(() => renderEdit(opened, next, { from: at, toA: at, toB: at + 1 }));
        if (!splice) throw new Error(`a key in a paragraph of ${doc} needed a whole render`);
        keyTimes.push(ms);
        diffTimes.push(timed(() => editBetween(before, next))[0]);
      }
      record("renderEdit (a key)", doc, run, median(keyTimes));
      record("editBetween", doc, run, median(diffTimes));
    }
  }

  const subjects = [...new Set(figures.map((figure) => figure.subject))];
  const docs = texts.map(([doc]) => doc);
  const rows = subjects.map((subject) => [
    subject,
    ...docs.map((doc) => median(figures.filter((figure) => figure.subject === subject && figure.doc === doc).map((figure) => figure.ms)).toFixed(2)),
  ]);
  const table = [["ms, median of runs", ...docs], ...rows];
  printTable(table);
} finally {
  rmSync(outDir, { recursive: true, force: true });
}
