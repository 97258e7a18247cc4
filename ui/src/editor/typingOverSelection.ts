import { EditorView } from "@codemirror/view";

// Text typed over a selection is put in by the editor rather than the browser. Left to
// itself, the browser deletes the selected text and, to keep the look the styled source
// gave it (a bold heading, a dimmed mark), writes that look into a style attribute, which
// the page's Content-Security-Policy refuses and reports. An input method's text still
// goes the browser's way: its events cannot be cancelled.
export const typingOverSelection = EditorView.domEventHandlers({
  beforeinput(event, view) {
    if (event.inputType !== "insertText" || event.isComposing || event.data === null) return false;
    if (view.state.selection.ranges.every((range) => range.empty)) return false;
    event.preventDefault();
    view.dispatch(view.state.replaceSelection(event.data), { scrollIntoView: true, userEvent: "input.type" });
    return true;
  },
});
