// @vitest-environment node
import { describe, expect, it } from "vitest";
import { renderDocument } from "./previewDocument";
import { filterHeadings, headingsOf, shallowestLevel } from "./headings";

const headingsIn = (text: string) => {
  const document = renderDocument(text);
  return headingsOf(document.blockHtml, document.blockStarts);
};

describe("headingsOf", () => {
  it("finds the top-level headings with their level, shown text and source line", () => {
    const text = [
      "# Intro & *goals*", // 0
      "",
      "Some text", // 2
      "",
      "Setext `title`", // 4
      "------",
      "",
      "> # quoted, not an outline heading",
      "",
      "- # in a list, neither",
      "",
      "```",
      "# inside a fence",
      "```",
      "",
      "###### Deep <b> \"quoted\" ![logo](l.png)", // 15
      "\r\n### after a CR LF",
    ].join("\n");
    expect(headingsIn(text)).toEqual([
      { level: 1, text: "Intro & goals", line: 0, block: 0 },
      { level: 2, text: "Setext title", line: 4, block: 2 },
      { level: 6, text: "Deep <b> “quoted” logo", line: 15, block: 6 },
      { level: 3, text: "after a CR LF", line: 17, block: 7 },
    ]);
  });

  it("gives none for a document without headings", () => {
    expect(headingsIn("plain\n\n    # indented code\n")).toEqual([]);
  });
});

describe("filterHeadings", () => {
  const headings = headingsIn("# Getting started\n\n## Install on Linux\n\n## Install on Windows\n\n### Linux packages\n");
  const texts = (query: string) => filterHeadings(headings, query).map((heading) => heading.text);

  it.each([
    ["", ["Getting started", "Install on Linux", "Install on Windows", "Linux packages"]],
    ["LINUX", ["Install on Linux", "Linux packages"]],
    ["linux install", ["Install on Linux"]],
    ["  windows  ", ["Install on Windows"]],
    ["mac", []],
  ])("%j keeps %j", (query, expected) => {
    expect(texts(query)).toEqual(expected);
  });

  it("indents from the shallowest level present", () => {
    expect(shallowestLevel(headingsIn("### a\n\n#### b\n"))).toBe(3);
    expect(shallowestLevel([])).toBe(6);
  });
});
