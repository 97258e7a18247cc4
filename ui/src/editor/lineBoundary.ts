import { EditorSelection, type SelectionRange } from "@codemirror/state";
import type { Command, EditorView } from "@codemirror/view";

// Where Home (backward) or End (forward) takes a caret: as in a text area, to the start or
// end of the row it is on in a wrapped line, and to the line's logical start or end in a
// line holding right-to-left text (the row's visual edge is the middle of such a line) or
// in a line the editor draws only in part (beyond twice its wrapped-line margin of 10,000
// characters), whose rows it cannot measure.
const partlyDrawnLine = 20_000;

function lineBoundary(view: EditorView, range: SelectionRange, forward: boolean): SelectionRange {
  const line = view.state.doc.lineAt(range.head);
  const logical = EditorSelection.cursor(forward ? line.to : line.from, forward ? -1 : 1);
  if (line.length > partlyDrawnLine || view.bidiSpans(line).some((span) => span.level % 2 === 1)) return logical;
  return view.moveToLineBoundary(range, forward, true);
}

function moveToLineBoundary(forward: boolean, extend: boolean): Command {
  return (view) => {
    const { selection } = view.state;
    const moved = EditorSelection.create(
      selection.ranges.map((range) => {
        const head = lineBoundary(view, range, forward);
        return extend ? EditorSelection.range(range.anchor, head.head, undefined, undefined, head.assoc) : head;
      }),
      selection.mainIndex,
    );
    if (!moved.eq(selection, true)) view.dispatch({ selection: moved, scrollIntoView: true, userEvent: "select" });
    return true;
  };
}

export const cursorLineHome = moveToLineBoundary(false, false);
export const selectLineHome = moveToLineBoundary(false, true);
export const cursorLineEnd = moveToLineBoundary(true, false);
export const selectLineEnd = moveToLineBoundary(true, true);
