import type { ChangeSet, Text } from "@codemirror/state";
import { EditorHolder } from "../editor/editorHolder";
import { historyDepths, historyField, type HistoryStep } from "../editor/undoHistory";
import { documentReducer, type DocumentAction, type DocumentState } from "../documentState/documentState";

// What a test does to the document state: one of the reducer's own actions, or what the
// user does at the editor: a whole new text typed as one change, an undo or a redo.
export type DrivenStep = DocumentAction | { type: "type"; content: string } | { type: "undo" } | { type: "redo" };

// The document state wired to an editor without a view, as the page wires them: every
// change of the text goes through the editor, and the editor follows every load.
export function driveDocumentState(start: DocumentState) {
  let state = start;
  const editor = new EditorHolder(start.document.content, start.document.id, (transaction, documentId) => {
    state = documentReducer(state, {
      type: "edited",
      documentId,
      content: transaction.newDoc,
      ...historyDepths(transaction.state),
    });
  });

  const textsOf = (stack: readonly ChangeSet[]) => {
    const texts: string[] = [];
    let text: Text = editor.current.doc;
    for (let i = stack.length - 1; i >= 0; i -= 1) {
      text = stack[i].apply(text);
      texts.unshift(text.toString());
    }
    return texts;
  };

  return {
    editor,
    get state() {
      return state;
    },
    run(...steps: DrivenStep[]): DocumentState {
      for (const step of steps) {
        if (step.type === "type") {
          editor.dispatch({ changes: { from: 0, to: editor.current.doc.length, insert: step.content } });
        } else if (step.type === "undo" || step.type === "redo") {
          editor.step(step.type);
        } else {
          state = documentReducer(state, step);
        }
        editor.follow(state.document.id, state.document.content);
      }
      return state;
    },
    // The texts a history stack leads back to, oldest first.
    historyTexts(step: HistoryStep): string[] {
      return textsOf(editor.current.field(historyField)[step]);
    },
  };
}
