// @vitest-environment node
/// <reference types="node" />
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, relative, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import ts from "typescript";
import { describe, expect, it } from "vitest";

// The page's folders, lowest first: a folder's code imports only folders before it, so the
// text knows nothing of the editor, the editor nothing of the preview, the preview nothing
// of the document on disk, and none of them the app ("app" is the files at the top of
// src). Tests are left out: nothing imports them, so they hold nothing up.
const layers = [
  ...["text", "timing", "storage", "styles", "focus", "fileNames", "backend", "recent", "theme"],
  ...["editor", "commands", "preview", "documentState", "export", "document", "components"],
  ...["app", "testing"],
];

interface PageImport {
  from: string;
  to: string;
}

const isTest = (file: string) => /\.test\.tsx?$/.test(file);

const folderOf = (file: string) => (file.includes("/") ? file.slice(0, file.indexOf("/")) : "app");

// The imports that run against the layer order, as "from -> to" between files.
function importsAgainstOrder(imports: readonly PageImport[], order: readonly string[] = layers): string[] {
  const rank = (file: string) => order.indexOf(folderOf(file));
  return imports
    .filter(({ from, to }) => !isTest(from) && folderOf(from) !== folderOf(to) && rank(to) > rank(from))
    .map(({ from, to }) => `${from} -> ${to}`);
}

// The folders holding code that the order does not place.
function foldersOutsideOrder(files: readonly string[], order: readonly string[] = layers): string[] {
  return [...new Set(files.map(folderOf))].filter((folder) => !order.includes(folder));
}

// Every circle of imports between files, each as the files it runs through, the first again
// at the end.
function importCircles(imports: readonly PageImport[]): string[][] {
  const next = new Map<string, string[]>();
  for (const { from, to } of imports) next.set(from, [...(next.get(from) ?? []), to]);
  const circles: string[][] = [];
  const done = new Set<string>();
  const walk = (file: string, path: string[]) => {
    const at = path.indexOf(file);
    if (at >= 0) {
      circles.push([...path.slice(at), file]);
      return;
    }
    if (done.has(file)) return;
    path.push(file);
    for (const to of next.get(file) ?? []) walk(to, path);
    path.pop();
    done.add(file);
  };
  for (const file of [...next.keys()].sort()) walk(file, []);
  return circles;
}

const srcRoot = fileURLToPath(new URL(".", import.meta.url));

function pageFiles(folder: string): string[] {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) return pageFiles(path);
    return /\.tsx?$/.test(name) ? [relative(srcRoot, path).split(sep).join("/")] : [];
  });
}

// The file an import names, as the bundler finds it; undefined for a package's.
function importedFile(from: string, name: string): string | undefined {
  if (!name.startsWith(".")) return undefined;
  const path = resolve(srcRoot, dirname(from), name.replace(/\?.*$/, ""));
  const found = ["", ".ts", ".tsx", "/index.ts"]
    .map((ending) => path + ending)
    .find((candidate) => existsSync(candidate) && statSync(candidate).isFile());
  if (!found) throw new Error(`${from} imports ${name}, which is no file`);
  return relative(srcRoot, found).split(sep).join("/");
}

function pageImports(files: readonly string[]): PageImport[] {
  return files.flatMap((from) =>
    ts
      .preProcessFile(readFileSync(join(srcRoot, from), "utf8"), true, true)
      .importedFiles.map(({ fileName }) => importedFile(from, fileName))
      .filter((to): to is string => to !== undefined && !to.startsWith("../"))
      .map((to) => ({ from, to })),
  );
}

describe("the page's folders", () => {
  const files = pageFiles(srcRoot);
  const imports = pageImports(files);

  it("are all in the layer order", () => {
    expect(foldersOutsideOrder(files)).toEqual([]);
  });

  it("import only folders below them", () => {
    expect(importsAgainstOrder(imports)).toEqual([]);
  });

  it("hold no circle of imports", () => {
    expect(importCircles(imports)).toEqual([]);
  });

  it("are read with every kind of import the page writes", () => {
    const found = (from: string, to: string) => imports.some((entry) => entry.from === from && entry.to === to);
    // A type import, a style sheet read as text, and a folder's file imported from a test.
    expect(found("preview/previewRenderer.ts", "preview/previewMessages.ts")).toBe(true);
    expect(found("export/exportHtml.ts", "styles/preview.css")).toBe(true);
    expect(found("editor/blockHighlighting.test.ts", "testing/longMarkdown.ts")).toBe(true);
  });
});

describe("the layer checks", () => {
  const order = ["text", "editor", "preview", "app"];

  it.each<[string, PageImport[], string[]]>([
    ["an import of a lower folder", [{ from: "preview/a.ts", to: "text/b.ts" }], []],
    ["an import inside a folder", [{ from: "editor/a.ts", to: "editor/b.ts" }], []],
    ["the app importing a folder", [{ from: "EditorApp.tsx", to: "preview/p.ts" }], []],
    ["an import of a higher folder", [{ from: "editor/e.ts", to: "preview/p.ts" }], ["editor/e.ts -> preview/p.ts"]],
    ["a folder importing the app", [{ from: "text/t.ts", to: "main.tsx" }], ["text/t.ts -> main.tsx"]],
    ["a test importing a higher folder", [{ from: "editor/e.test.ts", to: "app.ts" }], []],
  ])("judge %s", (_case, imports, against) => {
    expect(importsAgainstOrder(imports, order)).toEqual(against);
  });

  it("name a folder the order leaves out", () => {
    expect(foldersOutsideOrder(["text/a.ts", "session/s.ts", "main.tsx"], order)).toEqual(["session"]);
  });

  it.each<[string, PageImport[], string[][]]>([
    ["none in a chain", [{ from: "a", to: "b" }, { from: "b", to: "c" }, { from: "a", to: "c" }], []],
    ["a file importing itself", [{ from: "a", to: "a" }], [["a", "a"]]],
    [
      "a circle through three files",
      [{ from: "a", to: "b" }, { from: "b", to: "c" }, { from: "c", to: "a" }],
      [["a", "b", "c", "a"]],
    ],
  ])("find %s", (_case, imports, circles) => {
    expect(importCircles(imports)).toEqual(circles);
  });
});
