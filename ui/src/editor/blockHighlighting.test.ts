import { ensureSyntaxTree } from "@codemirror/language";
import { EditorState } from "@codemirror/state";
import { classHighlighter, highlightTree } from "@lezer/highlight";
import { describe, expect, it } from "vitest";
import { longMarkdown } from "../testing/longMarkdown";
import { highlightBlocks } from "./blockHighlighting";
import { markdownSyntax } from "./markdownSyntax";

describe("highlighting the blocks on screen", () => {
  const text = longMarkdown(400);
  const state = EditorState.create({ doc: text, extensions: [markdownSyntax] });
  const tree = ensureSyntaxTree(state, text.length, 60_000)!;

  // Screens that start and end inside a block, on a block's edge, in blank lines, and the
  // whole document.
  const middle = text.indexOf("> a quote", text.length / 2);
  const screens: [string, number, number][] = [
    ["the start", 0, 2_000],
    ["inside blocks at both ends", middle + 4, text.indexOf("| a |", middle + 2_000) + 3],
    ["from a block's first character to a blank line", middle, text.indexOf("\n\n", middle + 500) + 1],
    ["the end", text.length - 1_500, text.length],
    ["the whole document", 0, text.length],
  ];

  it.each(screens)("marks %s as the library's highlighter over the whole tree does", (_, from, to) => {
    const expected: string[] = [];
    highlightTree(tree, classHighlighter, (start, end, classes) => void expected.push(`${start}-${end} ${classes}`), from, to);
    const marked: string[] = [];
    highlightBlocks(tree, classHighlighter, from, to, (start, end, classes) => void marked.push(`${start}-${end} ${classes}`));
    expect(expected.length).toBeGreaterThan(0);
    expect(marked).toEqual(expected);
  });
});
