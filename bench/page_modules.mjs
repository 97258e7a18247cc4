// The page's own modules for a bench in Node: bundled from ui/src by the page's Vite, each
// entry a module of its own in a new temporary folder, which the caller removes.
import { mkdtempSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { pathToFileURL } from "node:url";

export const uiRoot = new URL("../ui/", import.meta.url).pathname;

// entries: module name → its source under ui/src ("preview/renderPreview.ts"). The modules,
// in the entries' order, and the folder they were built in.
export async function buildPageModules(prefix, entries) {
  const { build } = await import(pathToFileURL(createRequire(join(uiRoot, "package.json")).resolve("vite")).href);
  const outDir = mkdtempSync(join(tmpdir(), prefix));
  await build({
    configFile: false,
    root: uiRoot,
    logLevel: "silent",
    build: {
      outDir,
      minify: false,
      lib: {
        entry: Object.fromEntries(Object.entries(entries).map(([name, source]) => [name, join(uiRoot, "src", source)])),
        formats: ["es"],
        fileName: (_format, name) => `${name}.js`,
      },
    },
  });
  const modules = await Promise.all(Object.keys(entries).map((name) => import(pathToFileURL(join(outDir, `${name}.js`)).href)));
  return { outDir, modules };
}
