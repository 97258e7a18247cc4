// @vitest-environment node
/// <reference types="node" />
import { readFileSync } from "node:fs";
import spec from "commonmark-spec";
import { describe, expect, it } from "vitest";
import { renderPreview } from "../preview/renderPreview";
import { exportHtml, type ExportRequest } from "./exportHtml";
import { exportMediaPlace } from "./exportMedia";

const showcase = readFileSync(new URL("../../browser-tests/fixtures/showcase.md", import.meta.url), "utf8");

// The CommonMark examples, a section to a document, as the preview's own tests take them.
function specDocuments(): [string, string][] {
  const sections = new Map<string, string[]>();
  for (const { section, markdown } of spec.tests) {
    sections.set(section, [...(sections.get(section) ?? []), markdown.replace(/→/g, "\t")]);
  }
  return [...sections].map(([section, examples]) => [`CommonMark: ${section}`, examples.join("\n")]);
}

const request = (text: string, exportPath = "/home/ann/notes/notes.html"): ExportRequest => ({
  text,
  documentPath: "/home/ann/notes/notes.md",
  documentName: "notes.md",
  exportPath,
});

// The export's frame around its article: everything but what the renderer wrote.
function articleOf(html: string): string {
  const open = '<article class="markdown">\n';
  return html.slice(html.indexOf(open) + open.length, html.lastIndexOf("</article>"));
}

describe("exportHtml", () => {
  it.each([...specDocuments(), ["showcase fixture", showcase]])("%s: the article is the whole render", (_, text) => {
    const exported = exportHtml(request(text));
    expect(articleOf(exported)).toBe(renderPreview(text, exportMediaPlace("/home/ann/notes/notes.md", "/home/ann/notes/notes.html")));
  });

  it("holds task lists as check boxes and footnotes with their notes at the end, across a long document's pieces", () => {
    const filler = Array.from({ length: 400 }, (_, index) => `Paragraph ${index} of the voyage.`).join("\n\n");
    const text = `- [ ] buy rope\n- [x] check the sails\n\nWe left at dawn[^tide].\n\n${filler}\n\nBack by night[^moon], as the tide[^tide] allowed.\n\n[^moon]: A full moon.\n\n[^tide]: High tide was at six.`;
    const article = articleOf(exportHtml(request(text)));
    expect(article).toContain('<li class="task-list-item"><input class="task-list-item-checkbox" disabled="" type="checkbox"> buy rope</li>');
    expect(article).toContain('<li class="task-list-item"><input class="task-list-item-checkbox" checked="" disabled="" type="checkbox"> check the sails</li>');
    expect(article).toContain('dawn<sup class="footnote-ref"><a href="#fn1" id="fnref1">[1]</a></sup>');
    expect(article).toContain('night<sup class="footnote-ref"><a href="#fn2" id="fnref2">[2]</a></sup>');
    expect(article).toMatch(/<section class="footnotes">\n<ol class="footnotes-list">\n<li id="fn1" class="footnote-item"><p>High tide was at six\. .*\n<\/li>\n<li id="fn2" class="footnote-item"><p>A full moon\. .*<\/section>\n$/s);
    expect(article).toBe(renderPreview(text, exportMediaPlace("/home/ann/notes/notes.md", "/home/ann/notes/notes.html")));
  });

  it("is one standalone UTF-8 page in the light theme's tokens, without a script", () => {
    const exported = exportHtml(request(showcase + "\n<script>alert(1)</script>\n"));
    expect(exported.startsWith("<!DOCTYPE html>\n")).toBe(true);
    expect(exported).toContain('<meta charset="utf-8">');
    expect(exported).not.toMatch(/<script|<link|@import/);
    expect(exported).toContain("--bg: #f5f6f8;");
    expect(exported).not.toContain('data-theme="dark"');
    expect(exported).toContain(".markdown pre code {");
  });

  it.each([
    ["the first heading's text", "Intro\n\n## A *long* & winding `road`\n\n# Later\n", "<title>A long &amp; winding road</title>"],
    ["the file's name without one", "Just a paragraph.\n", "<title>notes.md</title>"],
  ])("is titled by %s", (_, text, title) => {
    expect(exportHtml(request(text))).toContain(title);
  });

  it.each([
    ["beside the document: relative ones stay relative", "/home/ann/notes/out.html", 'src="pics/a%20b.png"', 'src="clip.webm"'],
    ["in another folder: file: addresses", "/tmp/out.html", 'src="file:///home/ann/notes/pics/a%20b.png"', 'src="file:///home/ann/notes/clip.webm"'],
  ])("local pictures and videos of an export %s", (_, exportPath, picture, video) => {
    const exported = exportHtml(request("![a](pics/a%20b.png)\n\n::video[Clip](clip.webm)\n\n![up](../up.png)\n", exportPath));
    expect(exported).toContain(picture);
    expect(exported).toContain(video);
    expect(exported).toContain('src="file:///home/ann/up.png"');
    expect(exported).not.toMatch(/quillion:|127\.0\.0\.1/);
    // The preview's note of the written address is its own, not the export's.
    expect(exported).not.toContain("data-written-src");
  });

  it("reports its progress in order up to the whole text", () => {
    const text = Array.from({ length: 3000 }, (_, i) => `Paragraph ${i}.\n`).join("\n");
    const shares: number[] = [];
    exportHtml(request(text), (share) => shares.push(share));
    expect(shares.length).toBeGreaterThan(2);
    expect(shares).toEqual([...shares].sort((a, b) => a - b));
    expect(shares[shares.length - 1]).toBeGreaterThan(0.95);
    expect(shares[shares.length - 1]).toBeLessThanOrEqual(1);
  });
});
