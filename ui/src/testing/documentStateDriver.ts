import type { ChangeSet, Text } from "@codemirror/state";
import { EditorSession } from "../editor/editorHolder";
import { historyDepths, historyField, type HistoryStep } from "../editor/undoHistory";
import { sessionReducer, type SessionAction, type SessionState } from "../documentState/documentState";

// What a test does to a session: one of the reducer's own actions, or what the user does
// at the editor: a whole new text typed as one change, an undo or a redo.
export type SessionStep = SessionAction | { type: "type"; content: string } | { type: "undo" } | { type: "redo" };

// A session wired to an editor without a view, as the page wires them: every change of the
// text goes through the editor, and the session follows every load.
export function driveSession(start: SessionState) {
  let session = start;
  const editor = new EditorSession(start.document.content, start.document.id, (transaction, documentId) => {
    session = sessionReducer(session, {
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
    get session() {
      return session;
    },
    run(...steps: SessionStep[]): SessionState {
      for (const step of steps) {
        if (step.type === "type") {
          editor.dispatch({ changes: { from: 0, to: editor.current.doc.length, insert: step.content } });
        } else if (step.type === "undo" || step.type === "redo") {
          editor.step(step.type);
        } else {
          session = sessionReducer(session, step);
        }
        editor.follow(session.document.id, session.document.content);
      }
      return session;
    },
    // The texts a history stack leads back to, oldest first.
    historyTexts(step: HistoryStep): string[] {
      return textsOf(editor.current.field(historyField)[step]);
    },
  };
}
