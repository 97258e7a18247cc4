// @vitest-environment node
import { describe, expect, it } from "vitest";
import { headingOfFragment } from "./headingAnchors";
import type { Heading } from "./headings";
import { linkTarget } from "./linkTarget";

describe("linkTarget", () => {
  const notes = "/home/ann/notes/today.md";
  it.each([
    ["a sibling Markdown file", "other.md", notes, { kind: "document", path: "/home/ann/notes/other.md" }],
    ["each Markdown extension, in any case", "a/B.MARKDOWN", notes, { kind: "document", path: "/home/ann/notes/a/B.MARKDOWN" }],
    [".mdown", "x.mdown", notes, { kind: "document", path: "/home/ann/notes/x.mdown" }],
    [".mkd", "x.Mkd", notes, { kind: "document", path: "/home/ann/notes/x.Mkd" }],
    ["a Markdown file up a folder, with a query and a fragment", "../plans/next%20week.md?v=2#monday", notes,
      { kind: "document", path: "/home/ann/plans/next week.md" }],
    ["an absolute Markdown path", "/srv/wiki/index.md", notes, { kind: "document", path: "/srv/wiki/index.md" }],
    ["an absolute path in a document without a file", "/srv/wiki/index.md", "", { kind: "document", path: "/srv/wiki/index.md" }],
    ["a file that is not Markdown", "papers/report.pdf", notes, { kind: "file", path: "/home/ann/notes/papers/report.pdf" }],
    ["a name that only ends like Markdown", "notes.md.pdf", notes, { kind: "file", path: "/home/ann/notes/notes.md.pdf" }],
    ["a Windows document's sibling", "other.md", "C:\\docs\\today.md", { kind: "document", path: "C:/docs/other.md" }],
    ["a place in the document", "#getting-started", notes, { kind: "anchor", fragment: "getting-started" }],
    ["a place with an encoded name", "#caf%C3%A9", "", { kind: "anchor", fragment: "café" }],
    ["the document itself with a place", "today.md#end", notes, { kind: "anchor", fragment: "end" }],
    ["the document itself", "./today.md", notes, { kind: "none" }],
    ["a web address", "https://example.com/a?b#c", notes, { kind: "outside", address: "https://example.com/a?b#c" }],
    ["a plain http address", "HTTP://example.com", notes, { kind: "outside", address: "HTTP://example.com" }],
    ["a mail address", "mailto:ann@example.com", "", { kind: "outside", address: "mailto:ann@example.com" }],
    ["a relative file in a document without a file", "other.md", "", { kind: "needsSaving" }],
    ["another scheme", "ftp://example.com/a.md", notes, { kind: "none" }],
    ["the app's own scheme", "quillion://app/index.html", notes, { kind: "none" }],
    ["a network path", "//server/share/a.md", notes, { kind: "none" }],
    ["an encoded slash, which names another file", "a%2F..%2Fb.md", notes, { kind: "none" }],
    ["an empty address", "", notes, { kind: "none" }],
  ])("%s", (_case, href, documentPath, target) => {
    expect(linkTarget(href, documentPath)).toEqual(target);
  });
});

describe("headingOfFragment", () => {
  const headings: Heading[] = ["Getting started", "What's new?", "Notes", "Notes", "Café & crème"].map((text, block) => ({
    level: 2,
    text,
    line: block * 2,
    block,
  }));
  it.each([
    ["by its anchor name", "getting-started", 0],
    ["without its punctuation", "whats-new", 1],
    ["the first of two with one name", "notes", 2],
    ["the second of two with one name", "notes-1", 3],
    ["with letters beyond ASCII", "café--crème", 4],
    ["by its very text, in any case", "getting Started", 0],
    ["none", "nowhere", undefined],
  ])("%s", (_case, fragment, block) => {
    expect(headingOfFragment(headings, fragment)?.block).toBe(block);
  });
});
