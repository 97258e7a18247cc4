// @vitest-environment node
import { describe, expect, it } from "vitest";
import { Text } from "@codemirror/state";
import { documentStats, editorTextStats } from "./documentStats";

describe("documentStats", () => {
  it.each([
    ["", "0 words / 1 lines"],
    ["one two\nthree", "3 words / 2 lines"],
    ["one\n", "1 words / 2 lines"],
    ["one\r\ntwo", "2 words / 2 lines"],
    ["one\rtwo", "2 words / 1 lines"],
    [" \t\n  ", "0 words / 2 lines"],
    ["a\u00a0b\u1680c\u2000d\u200ae\u2028f\u2029g\u202fh\u205fi\u3000j\ufeffk\u000bl\fm", "13 words / 1 lines"],
    // Not in the set: zero-width space and the Mongolian vowel separator join words.
    ["a\u200bb\u180ec", "1 words / 1 lines"],
  ])("%j counts as %s", (text, expected) => {
    expect(documentStats(text)).toBe(expected);
  });
});

describe("editorTextStats", () => {
  const textOf = (text: string) => Text.of(text.split("\n"));

  it.each(["", "one two\nthree", "one\n", " \t\n  ", "a\u00a0b\u3000c\n\nd  e"])("counts %j as documentStats does", (text) => {
    expect(editorTextStats(textOf(text))).toBe(documentStats(text));
  });

  it("counts each version of a long text after edits anywhere, joins and splits of words included", () => {
    let text = textOf(Array.from({ length: 5000 }, (_, i) => `line ${i} has words`).join("\n"));
    const edits = [
      { from: 0, insert: "more " },
      { from: 50_000, to: 50_001, insert: "" },
      { from: 70_000, insert: "x\n\ny z" },
      { from: 10, to: 60_000, insert: "" },
      { from: 5, insert: " " },
    ];
    for (const { from, to = from, insert } of edits) {
      text = text.replace(from, to, textOf(insert));
      expect(editorTextStats(text)).toBe(documentStats(text.toString()));
    }
  });
});
