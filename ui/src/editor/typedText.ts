import type { TransactionSpec } from "@codemirror/state";
import { EditorView } from "@codemirror/view";

// Marks typed over a selection that wrap it rather than replace it, with their closing mark.
const wrappingMarks: Readonly<Record<string, string>> = { "`": "`", "*": "*", _: "_", "(": ")", "[": "]" };

/** The edit that wraps the text between from and to in a typed mark, keeping the text
 *  selected so a second mark (** for bold) wraps it again; nothing for other keys. */
export function wrapInMark(from: number, to: number, typed: string): TransactionSpec | undefined {
  const closing = wrappingMarks[typed];
  if (closing === undefined || from === to) return undefined;
  return {
    changes: [{ from, insert: typed }, { from: to, insert: closing }],
    selection: { anchor: from + 1, head: to + 1 },
    scrollIntoView: true,
    userEvent: "input.type",
  };
}

// Two kinds of typed text are put in by the editor rather than the browser, whose own
// editing the editor would have to read back from the page:
// - text typed over a selection: the browser deletes the selected text and, to keep the
//   look the styled source gave it (a bold heading, a dimmed mark), writes that look into a
//   style attribute, which the page's Content-Security-Policy refuses and reports;
// - a mark typed over a selection (` * _ ( [), which wraps the selection instead;
// - an input method's commit holding a line break, which the browser puts in as new line
//   elements that read back as one line break too few or too many.
// A composition's own text still goes the browser's way: its events cannot be cancelled.
export const typedText = EditorView.domEventHandlers({
  beforeinput(event, view) {
    if (event.inputType !== "insertText" || event.isComposing || event.data === null) return false;
    // What the browser is about to replace: the editor may not have read a selection just
    // made (select all, then a key) yet.
    const [target] = event.getTargetRanges();
    let { from, to } = view.state.selection.main;
    if (target) {
      from = view.posAtDOM(target.startContainer, target.startOffset);
      to = view.posAtDOM(target.endContainer, target.endOffset);
    }
    if (from === to && !/[\r\n]/.test(event.data)) return false;
    event.preventDefault();
    const wrap = wrapInMark(Math.min(from, to), Math.max(from, to), event.data);
    if (wrap) {
      view.dispatch(wrap);
      return true;
    }
    const insert = view.state.toText(event.data);
    view.dispatch({ changes: { from, to, insert }, selection: { anchor: from + insert.length }, scrollIntoView: true, userEvent: "input.type" });
    return true;
  },
});
