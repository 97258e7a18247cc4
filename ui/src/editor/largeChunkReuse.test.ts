import { ensureSyntaxTree } from "@codemirror/language";
import { EditorState, type ChangeSpec } from "@codemirror/state";
import type { Tree } from "@lezer/common";
import { describe, expect, it } from "vitest";
import { longMarkdown } from "../testing/longMarkdown";
import { markdownSyntax } from "./markdownSyntax";

const longDocument = longMarkdown(1500);

const nodes = (tree: Tree) => {
  const out: string[] = [];
  tree.iterate({ enter: (node) => void out.push(`${node.name}@${node.from}-${node.to}`) });
  return out;
};

// Where a text first shows from a share of the way into the document.
const at = (doc: string, text: string, share: number) => doc.indexOf(text, Math.floor(doc.length * share));

describe("the Markdown tree after edits far into a long document", () => {
  // Cumulative: each edit lands on the text the ones before it left.
  const edits: [string, (doc: string) => ChangeSpec][] = [
    ["a key typed in a paragraph near the start", (doc) => ({ from: at(doc, "number", 0.001), insert: "x" })],
    ["a key typed in a paragraph in the middle", (doc) => ({ from: at(doc, "number", 0.5), insert: "x" })],
    ["a key typed at the end of a paragraph", (doc) => ({ from: at(doc, ".\n\n- an item", 0.7) + 1, insert: "x" })],
    ["a key typed in a paragraph near the end", (doc) => ({ from: at(doc, "number", 0.98), insert: "x" })],
    ["a blank line removed, joining a list to the code below it", (doc) => ({ from: at(doc, "another item\n", 0.3) + 13, to: at(doc, "another item\n", 0.3) + 14 })],
    ["a fence opened, turning the rest into code", (doc) => ({ from: at(doc, "> a quote", 0.6), insert: "```\n" })],
    ["that fence removed again", (doc) => ({ from: doc.indexOf("```\n> a quote"), to: doc.indexOf("```\n> a quote") + 4 })],
    ["a heading made a paragraph", (doc) => ({ from: at(doc, "## Section", 0.25), to: at(doc, "## Section", 0.25) + 3 })],
  ];

  it("is the tree a fresh parse of the same text gives", () => {
    let state = EditorState.create({ doc: longDocument, extensions: [markdownSyntax] });
    ensureSyntaxTree(state, state.doc.length, 60_000);
    for (const [what, edit] of edits) {
      state = state.update({ changes: edit(state.doc.toString()) }).state;
      const reparsed = ensureSyntaxTree(state, state.doc.length, 60_000);
      expect(reparsed, what).not.toBeNull();
      expect(nodes(reparsed!), what).toEqual(nodes(markdownSyntax.parser.parse(state.doc.toString())));
    }
    // Eight whole parses of a long document and the trees compared node by node: seconds on a
    // loaded two-core machine, so the default five are too few.
  }, 60_000);
});
