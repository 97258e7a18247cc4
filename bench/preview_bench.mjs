// renderPreview, the page's own pipeline, in Node on the bench's documents; one JSON
// line per measurement. The module is bundled from the page's sources first, so the
// figure is for the code as it is now.
//     node preview_bench.mjs RUNS FILE...
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { basename, join } from "node:path";
import { pathToFileURL } from "node:url";

const uiRoot = new URL("../ui/", import.meta.url).pathname;
const [runs, ...files] = process.argv.slice(2);

const { build } = await import(pathToFileURL(createRequire(join(uiRoot, "package.json")).resolve("vite")).href);
const outDir = mkdtempSync(join(tmpdir(), "quillion-preview-bench-"));
try {
  await build({
    configFile: false,
    root: uiRoot,
    logLevel: "silent",
    build: {
      outDir,
      minify: false,
      lib: { entry: join(uiRoot, "src/preview/renderPreview.ts"), formats: ["es"], fileName: "renderPreview" },
    },
  });
  const { renderPreview } = await import(pathToFileURL(join(outDir, "renderPreview.js")).href);
  const texts = files.map((file) => [basename(file, ".md"), readFileSync(file, "utf8")]);
  renderPreview(texts[0][1]); // the first call also compiles the code
  for (let run = 0; run < Number(runs); run += 1) {
    for (const [doc, text] of texts) {
      const start = performance.now();
      renderPreview(text);
      const ms = performance.now() - start;
      console.log(JSON.stringify({ figure: "preview", subject: "renderPreview", doc, run, ms }));
    }
  }
} finally {
  rmSync(outDir, { recursive: true, force: true });
}
