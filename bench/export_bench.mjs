// Export as HTML beside pandoc on the same files, one after the other in each run: Quillion's
// export (the page's own exportHtml, bundled from its sources) reads the file, renders and
// writes the page; pandoc -s -f commonmark -t html does the same as a process of its own.
// One JSON line per measurement, a table of medians on standard error at the end.
//     node export_bench.mjs RUNS FILE...
import { execFileSync } from "node:child_process";
import { readFileSync, rmSync, writeFileSync } from "node:fs";
import { basename, join } from "node:path";
import { median, printTable } from "./figure_table.mjs";
import { buildPageModules } from "./page_modules.mjs";

const [runs, ...files] = process.argv.slice(2);

const { outDir, modules: [{ exportHtml }] } = await buildPageModules("quillion-export-bench-", { exportHtml: "export/exportHtml.ts" });
try {
  exportHtml({ text: readFileSync(files[0], "utf8"), documentPath: files[0], documentName: "warm.md", exportPath: join(outDir, "warm.html") });

  const figures = [];
  const record = (subject, doc, run, ms) => {
    figures.push({ subject, doc, ms });
    console.log(JSON.stringify({ figure: "export", subject, doc, run, ms }));
  };
  const timed = (work) => {
    const start = performance.now();
    work();
    return performance.now() - start;
  };

  for (let run = 0; run < Number(runs); run += 1) {
    for (const file of files) {
      const doc = basename(file, ".md");
      const ours = join(outDir, `${doc}.html`);
      record("Quillion export HTML", doc, run, timed(() => {
        const text = readFileSync(file, "utf8");
        writeFileSync(ours, exportHtml({ text, documentPath: file, documentName: basename(file), exportPath: ours }));
      }));
      const theirs = join(outDir, `${doc}.pandoc.html`);
      record("pandoc -s -f commonmark -t html", doc, run, timed(() => {
        execFileSync("pandoc", ["-s", "-f", "commonmark", "-t", "html", "--metadata", `title=${doc}`, "-o", theirs, file]);
      }));
    }
  }

  const subjects = [...new Set(figures.map((figure) => figure.subject))];
  const docs = files.map((file) => basename(file, ".md"));
  const medianOf = (subject, doc) => median(figures.filter((f) => f.subject === subject && f.doc === doc).map((f) => f.ms));
  const rows = subjects.map((subject) => [subject, ...docs.map((doc) => medianOf(subject, doc).toFixed(1))]);
  rows.push(["Quillion / pandoc", ...docs.map((doc) => (medianOf(subjects[0], doc) / medianOf(subjects[1], doc)).toFixed(2))]);
  const table = [["ms, median of runs", ...docs], ...rows];
  printTable(table);
} finally {
  rmSync(outDir, { recursive: true, force: true });
}
