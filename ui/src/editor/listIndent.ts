import { syntaxTree } from "@codemirror/language";
import type { EditorState } from "@codemirror/state";
import type { Command } from "@codemirror/view";
import type { SyntaxNode } from "@lezer/common";

// The list item whose mark starts the caret's line, with where that mark is; nothing when
// the selection spans lines or the line holds no item's mark.
function itemOnCaretLine(state: EditorState): { item: SyntaxNode; lineFrom: number; markAt: number } | undefined {
  const { main } = state.selection;
  const line = state.doc.lineAt(main.from);
  if (state.selection.ranges.length > 1 || state.doc.lineAt(main.to).number !== line.number) return undefined;
  const markAt = line.from + /^ */.exec(line.text)![0].length;
  const mark = syntaxTree(state).resolveInner(markAt, 1);
  const item = mark.name === "ListMark" && mark.from === markAt ? mark.parent : null;
  return item?.name === "ListItem" ? { item, lineFrom: line.from, markAt } : undefined;
}

// Tab on a list item makes it a child of the item above: it is indented to where that item's
// text starts (three columns under "1. ", two under "- "), which is what makes it nested;
// the editor's fixed indentation would leave an item under "1. " a sibling. A first item,
// or a selection over several lines, is left to the ordinary indentation.
export const indentListItem: Command = (view) => {
  const { state } = view;
  const found = itemOnCaretLine(state);
  const above = found?.item.prevSibling;
  const aboveMark = above?.name === "ListItem" ? above.firstChild : null;
  if (!found || !above || aboveMark?.name !== "ListMark") return false;
  const aboveLine = state.doc.lineAt(above.from);
  const gap = /^ */.exec(aboveLine.text.slice(aboveMark.to - aboveLine.from))![0].length;
  const textColumn = aboveMark.to - aboveLine.from + (gap >= 1 && gap <= 4 ? gap : 1);
  const indent = textColumn - (found.markAt - found.lineFrom);
  if (indent <= 0) return false;
  view.dispatch(state.update({ changes: { from: found.lineFrom, insert: " ".repeat(indent) }, scrollIntoView: true, userEvent: "input.indent" }));
  return true;
};

// Shift+Tab on a nested list item moves it out to the column of the item it is nested in,
// so it becomes that item's sibling; anything else is left to the ordinary outdentation.
export const outdentListItem: Command = (view) => {
  const { state } = view;
  const found = itemOnCaretLine(state);
  const outer = found?.item.parent?.parent;
  if (!found || outer?.name !== "ListItem") return false;
  const outerColumn = outer.from - state.doc.lineAt(outer.from).from;
  if (found.markAt - found.lineFrom <= outerColumn) return false;
  view.dispatch(state.update({ changes: { from: found.lineFrom + outerColumn, to: found.markAt }, scrollIntoView: true, userEvent: "delete.dedent" }));
  return true;
};
