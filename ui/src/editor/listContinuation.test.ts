import { ensureSyntaxTree } from "@codemirror/language";
import { EditorState } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { afterEach, describe, expect, it } from "vitest";
import { editorExtensions } from "./editorExtensions";
import { continueMarkup, deleteMarkupOrCharacter } from "./listContinuation";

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
