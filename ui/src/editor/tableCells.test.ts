// @vitest-environment node
import { ensureSyntaxTree } from "@codemirror/language";
import { EditorState } from "@codemirror/state";
import { describe, expect, it } from "vitest";
import { markdownSyntax } from "./markdownSyntax";
import { moveToTableCell } from "./tableCells";

// Tab or Shift+Tab in a text with the caret written as "¦" (a pipe is the table's own).
function pressTab(marked: string, forward: boolean): string | undefined {
  const anchor = marked.indexOf("¦");
  const doc = marked.slice(0, anchor) + marked.slice(anchor + 1);
  const state = EditorState.create({ doc, selection: { anchor }, extensions: markdownSyntax });
  ensureSyntaxTree(state, doc.length, 5_000);
  const spec = moveToTableCell(state, forward);
  if (!spec) return undefined;
  const after = state.update(spec).state;
  const caret = after.selection.main.head;
  return after.sliceDoc(0, caret) + "¦" + after.sliceDoc(caret);
}

const ragged = "| Fish | Weight |\n|-|:-:|\n| Marlin | 90 |";

describe("Tab in a pipe table", () => {
  it.each([
    ["lines the pipes up and goes to the next cell", "| Fish¦ | Weight |\n|-|:-:|\n| Marlin | 90 |", true,
      "| Fish   | ¦Weight |\n| ------ | :----: |\n| Marlin | 90     |"],
    ["goes past the delimiter row to the next row's first cell", "| Fish | Weight¦ |\n|-|:-:|\n| Marlin | 90 |", true,
      "| Fish   | Weight |\n| ------ | :----: |\n| ¦Marlin | 90     |"],
    ["goes back a cell with Shift+Tab", "| Fish | Weight |\n|-|:-:|\n| Marlin | ¦90 |", false,
      "| Fish   | Weight |\n| ------ | :----: |\n| ¦Marlin | 90     |"],
    ["adds a row after the last cell", ragged + "¦", true,
      "| Fish   | Weight |\n| ------ | :----: |\n| Marlin | 90     |\n| ¦       |        |"],
    ["keeps an escaped pipe and a code span's pipe in their cells", "| a¦ | b |\n|---|---|\n| x \\| y | `p|q` |", true,
      "| a      | ¦b     |\n| ------ | ----- |\n| x \\| y | `p|q` |"],
  ])("%s", (_case, before, forward, after) => {
    expect(pressTab(before, forward)).toBe(after);
  });

  it("leaves Tab to indenting outside a table", () => {
    expect(pressTab("- item¦\n\nnot | a table", true)).toBeUndefined();
  });
});
