import { EditorSelection } from "@codemirror/state";
import { ViewPlugin } from "@codemirror/view";

// A right-click selects the word under the pointer, unless it lands in the selection, as in
// the system's text fields: the web view's spelling menu acts on the selection, so "Add to
// dictionary" adds nothing when the click has only placed the caret.
/** Selects the right-clicked word before the spelling menu opens. */
export const contextMenuWord = ViewPlugin.define((view) => {
  const onContextMenu = (event: MouseEvent) => {
    const at = view.posAtCoords({ x: event.clientX, y: event.clientY });
    if (at === null) return;
    const { main } = view.state.selection;
    if (!main.empty && main.from <= at && at <= main.to) return;
    const word = view.state.wordAt(at);
    if (!word || !pointsAt(word.from, word.to, event)) return;
    view.dispatch({ selection: EditorSelection.single(word.from, word.to), userEvent: "select.pointer" });
  };
  // The nearest word is not enough: a click past a line's end or below the text is on none.
  const pointsAt = (from: number, to: number, { clientX: x, clientY: y }: MouseEvent) => {
    const start = view.coordsAtPos(from, 1);
    const end = view.coordsAtPos(to, -1);
    return !!start && !!end && start.left <= x && x <= end.right && start.top <= y && y <= end.bottom;
  };
  view.contentDOM.addEventListener("contextmenu", onContextMenu);
  return {
    destroy() {
      view.contentDOM.removeEventListener("contextmenu", onContextMenu);
    },
  };
});
