import { syntaxTree } from "@codemirror/language";
import type { EditorState, TransactionSpec } from "@codemirror/state";
import type { Command } from "@codemirror/view";
import type { SyntaxNode } from "@lezer/common";

// A pipe table's row split into its cells' texts; a pipe escaped with a backslash or inside
// a code span stays in its cell.
function cellsOf(row: string): string[] {
  const cells: string[] = [];
  let cell = "";
  let inCode = false;
  for (let i = 0; i < row.length; i += 1) {
    const char = row[i];
    if (char === "\\" && i + 1 < row.length) {
      cell += char + row[i + 1];
      i += 1;
    } else if (char === "`") {
      inCode = !inCode;
      cell += char;
    } else if (char === "|" && !inCode) {
      cells.push(cell);
      cell = "";
    } else {
      cell += char;
    }
  }
  cells.push(cell);
  // The pipes at the row's ends open and close it; they hold no cell.
  if (cells.length > 1 && cells[0].trim() === "") cells.shift();
  if (cells.length > 1 && cells[cells.length - 1].trim() === "") cells.pop();
  return cells.map((text) => text.trim());
}

const isDelimiter = (cell: string) => /^:?-+:?$/.test(cell);

// The delimiter row's cell drawn to a width, its alignment colons kept.
function delimiterCell(cell: string, width: number): string {
  const left = cell.startsWith(":") ? ":" : "";
  const right = cell.endsWith(":") && cell.length > 1 ? ":" : "";
  return left + "-".repeat(width - left.length - right.length) + right;
}

/** The table's rows written again with their pipes lined up, and where each cell's text
 *  starts in that text, row by row. */
export function alignTable(rows: readonly string[]): { text: string; cellStarts: number[][] } {
  const cells = rows.map(cellsOf);
  const columns = Math.max(...cells.map((row) => row.length));
  const widths = Array.from({ length: columns }, (_, column) =>
    Math.max(3, ...cells.map((row, index) => (index === 1 ? 3 : (row[column] ?? "").length))),
  );
  const cellStarts: number[][] = [];
  const lines: string[] = [];
  let offset = 0;
  cells.forEach((row, index) => {
    const starts: number[] = [];
    let line = "|";
    for (let column = 0; column < columns; column += 1) {
      const cell = row[column] ?? "";
      const text = index === 1 && isDelimiter(cell) ? delimiterCell(cell, widths[column]) : cell.padEnd(widths[column]);
      starts.push(offset + line.length + 1);
      line += ` ${text} |`;
    }
    cellStarts.push(starts);
    lines.push(line);
    offset += line.length + 1;
  });
  return { text: lines.join("\n"), cellStarts };
}

// The table the caret is in, from its first line's start to its last line's end.
function tableAt(state: EditorState, pos: number): { from: number; to: number } | undefined {
  for (let node: SyntaxNode | null = syntaxTree(state).resolveInner(pos, -1); node; node = node.parent) {
    if (node.name === "Table") return { from: state.doc.lineAt(node.from).from, to: state.doc.lineAt(node.to).to };
  }
  return undefined;
}

/** Tab in a table: the table lined up and the caret at the start of the next cell (or the
 *  one before, going back), past the delimiter row; after the last cell a new empty row.
 *  Nothing outside a table. */
export function moveToTableCell(state: EditorState, forward: boolean): TransactionSpec | undefined {
  const { main } = state.selection;
  const table = state.selection.ranges.length === 1 ? tableAt(state, main.head) : undefined;
  if (!table) return undefined;
  const rows = state.sliceDoc(table.from, table.to).split("\n");
  const caretLine = state.doc.lineAt(main.head);
  let row = caretLine.number - state.doc.lineAt(table.from).number;
  // The cell the caret is in: as many cells as the text before it already starts.
  let column = cellsOf(caretLine.text.slice(0, main.head - caretLine.from) + "x").length - 1 + (forward ? 1 : -1);
  const columns = Math.max(...rows.map((text) => cellsOf(text).length));
  if (column >= columns) [row, column] = [row + 1, 0];
  if (column < 0) [row, column] = [row - 1, columns - 1];
  if (row === 1) row += forward ? 1 : -1;
  if (row < 0) [row, column] = [0, 0];
  if (row === rows.length) rows.push("");
  const { text, cellStarts } = alignTable(rows);
  return {
    changes: { from: table.from, to: table.to, insert: text },
    selection: { anchor: table.from + cellStarts[row][column] },
    userEvent: "input",
  };
}

const tableCellCommand =
  (forward: boolean): Command =>
  (view) => {
    const spec = moveToTableCell(view.state, forward);
    if (!spec) return false;
    view.dispatch({ ...spec, scrollIntoView: true });
    return true;
  };

export const nextTableCell = tableCellCommand(true);
export const previousTableCell = tableCellCommand(false);
