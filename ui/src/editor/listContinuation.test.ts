import { ensureSyntaxTree } from "@codemirror/language";
import { EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { afterEach, describe, expect, it } from "vitest";
import { editorExtensions } from "./editorExtensions";
import { continueMarkup, deleteMarkupOrCharacter } from "./listContinuation";
import { indentListItem, outdentListItem } from "./listIndent";

// A text with the caret written as "|", in an editor on the page.
let view: EditorView | undefined;
function editorAt(marked: string): EditorView {
  const anchor = marked.indexOf("|");
  const doc = marked.slice(0, anchor) + marked.slice(anchor + 1);
  const state = EditorState.create({ doc, selection: { anchor }, extensions: editorExtensions });
  ensureSyntaxTree(state, doc.length, 5_000);
  view = new EditorView({ state, parent: document.body });
  return view;
}
const marked = (view: EditorView) => {
  const text = view.state.doc.toString();
  const caret = view.state.selection.main.head;
  return text.slice(0, caret) + "|" + text.slice(caret);
};
afterEach(() => view?.destroy());

describe("Enter in lists and quotes", () => {
  it.each([
    ["continues a bullet", "- Marlin|", "- Marlin\n- |"],
    ["continues a starred bullet, indented", "  * knot|", "  * knot\n  * |"],
    ["continues a numbered item and renumbers the rest", "1. Cast off|\n2. Sail", "1. Cast off\n2. |\n3. Sail"],
    ["continues a task with an open box", "- [x] buy rope|", "- [x] buy rope\n- [ ] |"],
    ["continues a quote", "> the sea|", "> the sea\n> |"],
    ["ends the list on an empty item, leaving no mark", "- a\n- |", "- a\n|"],
    ["ends a numbered list on an empty item", "1. a\n2. |", "1. a\n|"],
    ["ends a nested list, going on with the outer one", "- a\n  - b\n  - |", "- a\n  - b\n- |"],
    ["splits an item at the caret", "- Mar|lin", "- Mar\n- |lin"],
    ["takes a date for text, not a list", "21.11.20|", "21.11.20\n|"],
    ["puts a bare line break in a paragraph", "just text|", "just text\n|"],
    ["puts a bare line break inside a fenced block", "```\n- code|\n```", "```\n- code\n|\n```"],
  ])("%s", (_case, before, after) => {
    const view = editorAt(before);
    expect(continueMarkup(view)).toBe(true);
    expect(marked(view)).toBe(after);
  });
});

describe("Backspace after a list or quote mark", () => {
  it.each([
    ["takes an empty first item's mark away", "- |", "|"],
    ["takes a quote's mark away", "> |", "|"],
    ["deletes one character elsewhere", "- ab|", "- a|"],
  ])("%s", (_case, before, after) => {
    const view = editorAt(before);
    expect(deleteMarkupOrCharacter(view)).toBe(true);
    expect(marked(view)).toBe(after);
  });
});

describe("Tab on a list item", () => {
  it.each([
    ["nests a bullet under the one above", "- a\n- b|", "- a\n  - b|"],
    ["nests a numbered item under the text of the one above", "1. a\n2. b|", "1. a\n   2. b|"],
    ["nests under a wide number", "10. a\n11. b|", "10. a\n    11. b|"],
    ["nests a task under a task", "- [ ] a\n- [ ] b|", "- [ ] a\n  - [ ] b|"],
    ["nests a nested item one level deeper", "- a\n  - b\n  - c|", "- a\n  - b\n    - c|"],
  ])("%s", (_case, before, after) => {
    const view = editorAt(before);
    expect(indentListItem(view)).toBe(true);
    expect(marked(view)).toBe(after);
  });

  it.each([
    ["a first item", "- a|"],
    ["a paragraph", "text|"],
  ])("leaves %s to the ordinary indentation", (_case, before) => {
    const view = editorAt(before);
    expect(indentListItem(view)).toBe(false);
  });
});

describe("Shift+Tab on a list item", () => {
  it.each([
    ["takes a nested numbered item out to the number above", "1. a\n   2. b|", "1. a\n2. b|"],
    ["takes a doubly nested bullet out one level", "- a\n  - b\n    - c|", "- a\n  - b\n  - c|"],
  ])("%s", (_case, before, after) => {
    const view = editorAt(before);
    expect(outdentListItem(view)).toBe(true);
    expect(marked(view)).toBe(after);
  });

  it("leaves an item at the list's top level to the ordinary outdentation", () => {
    expect(outdentListItem(editorAt("- a\n- b|"))).toBe(false);
  });
});
