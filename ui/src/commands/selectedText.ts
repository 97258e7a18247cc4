import { EditorSelection, type EditorState, type TransactionSpec } from "@codemirror/state";
import type { SelectedText, SelectionEdit } from "./selectionEdits";

// The one adapter between the editing primitives and the editor: what they read of it,
// and the transaction that applies what they give. Positions are the editor's own, UTF-16
// code units, as a text area's were.

/** The editor's main selection and the text around it. */
export function selectedTextOf(state: EditorState): SelectedText {
  const { from, to } = state.selection.main;
  return {
    start: from,
    end: to,
    slice: (start, end) => state.sliceDoc(start, end),
    lineStart: (position) => state.doc.lineAt(position).from,
  };
}

/** One transaction, so the edit is one undo step. Without a selection of its own, text put
 *  in at the caret goes before it, as typed text does. */
export function selectionEditTransaction(state: EditorState, edit: SelectionEdit): TransactionSpec {
  const changes = state.changes(edit.changes);
  const { selection } = edit;
  return {
    changes,
    selection: selection ? EditorSelection.single(selection.start, selection.end) : state.selection.map(changes, 1),
    scrollIntoView: true,
    userEvent: "input",
  };
}
