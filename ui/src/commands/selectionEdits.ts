// The three editing primitives, as functions of the editor's text around its selection
// [start, end). Each gives the changes to make, in positions of the text before them, and
// what to select afterwards; they read only the text they change, never the whole document.

/** The editor as the primitives read it. */
export interface SelectedText {
  readonly start: number;
  readonly end: number;
  slice(from: number, to: number): string;
  // The start of the line that holds position.
  lineStart(position: number): number;
}

export interface TextChange {
  from: number;
  to: number;
  insert: string;
}

export interface SelectionEdit {
  changes: TextChange[];
  // What to select once the editor shows the new text; absent: the caret stays where the
  // editor maps it.
  selection?: { start: number; end: number };
}

export function wrapSelection(editor: SelectedText, before: string, after: string = before, placeholder = ""): SelectionEdit {
  const { start, end } = editor;
  const inner = editor.slice(start, end) || placeholder;
  const innerStart = start + before.length;
  return {
    changes: [{ from: start, to: end, insert: before + inner + after }],
    selection: { start: innerStart, end: innerStart + inner.length },
  };
}

export function toggleLinePrefix(editor: SelectedText, prefix: string): SelectionEdit {
  const { start, end } = editor;
  const changes: TextChange[] = [];
  let lineStart = editor.lineStart(start);
  // Every line from the selection's first to the one it ends in, that one included when the
  // selection ends at its very start.
  for (const line of editor.slice(lineStart, end).split("\n")) {
    changes.push(
      line.startsWith(prefix)
        ? { from: lineStart, to: lineStart + prefix.length, insert: "" }
        : { from: lineStart, to: lineStart, insert: prefix },
    );
    lineStart += line.length + 1;
  }
  return { changes };
}

export function insertSnippet(
  editor: SelectedText,
  snippet: string,
  selectionOffset = 0,
  selectionLength = 0,
): SelectionEdit {
  const selectionStart = editor.start + selectionOffset;
  return {
    changes: [{ from: editor.start, to: editor.end, insert: snippet }],
    selection: { start: selectionStart, end: selectionStart + selectionLength },
  };
}
