// @vitest-environment node
import { EditorSelection, EditorState } from "@codemirror/state";
import { describe, expect, it } from "vitest";
import * as snippets from "./snippets";
import { toggleLinePrefix, wrapSelection, type SelectedText, type SelectionEdit } from "./selectionEdits";
import { historyDepths, historyField } from "../editor/undoHistory";
import { selectedTextOf, selectionEditTransaction } from "./selectedText";

function applied(text: string, start: number, end: number, primitive: (selected: SelectedText) => SelectionEdit) {
  const state = EditorState.create({ doc: text, selection: EditorSelection.single(start, end), extensions: historyField });
  return state.update(selectionEditTransaction(state, primitive(selectedTextOf(state)))).state;
}

describe("the editor adapter", () => {
  it("reads the selection in UTF-16 code units, as a text area did", () => {
    // The face is two code units; the selection covers exactly it.
    const state = applied("a 😀 b", 2, 4, (selected) => wrapSelection(selected, ...snippets.bold));
    expect(state.doc.toString()).toBe("a **😀** b");
    const { from, to } = state.selection.main;
    expect([from, to, state.sliceDoc(from, to)]).toEqual([4, 6, "😀"]);
  });

  it.each([
    ["a caret at the line's start", 4, 4, "one\n# two", [6, 6]],
    ["a caret inside the line", 5, 5, "one\n# two", [7, 7]],
    ["a selection over the line", 4, 7, "one\n# two", [6, 9]],
  ])("keeps the caret after a prefix put in front of %s", (_case, start, end, text, selection) => {
    const state = applied("one\ntwo", start, end, (selected) => toggleLinePrefix(selected, "# "));
    expect(state.doc.toString()).toBe(text);
    expect([state.selection.main.from, state.selection.main.to]).toEqual(selection);
  });

  it("makes a command over several lines one undo step", () => {
    const state = applied("a\nb\nc", 0, 5, (selected) => toggleLinePrefix(selected, "- "));
    expect(state.doc.toString()).toBe("- a\n- b\n- c");
    expect(historyDepths(state)).toEqual({ undoDepth: 1, redoDepth: 0 });
    expect(state.field(historyField).undo[0].apply(state.doc).toString()).toBe("a\nb\nc");
  });
});
