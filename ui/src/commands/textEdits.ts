// The three editing primitives as pure functions of the text and the editor's
// selection [start, end); the caller applies the result to the editor.
export interface TextEdit {
  content: string;
  // What to select once the editor shows the new content; absent: leave the caret.
  selection?: { start: number; end: number };
}

export function wrapSelection(
  text: string,
  start: number,
  end: number,
  before: string,
  after: string = before,
  placeholder = "",
): TextEdit {
  const inner = text.slice(start, end) || placeholder;
  const innerStart = start + before.length;
  return {
    content: text.slice(0, start) + before + inner + after + text.slice(end),
    selection: { start: innerStart, end: innerStart + inner.length },
  };
}

export function toggleLinePrefix(text: string, start: number, end: number, prefix: string): TextEdit {
  // lastIndexOf reads a negative position as 0, which would find a line feed at 0.
  const lineStart = start === 0 ? 0 : text.lastIndexOf("\n", start - 1) + 1;
  const lines = text
    .slice(lineStart, end)
    .split("\n")
    .map((line) => (line.startsWith(prefix) ? line.slice(prefix.length) : prefix + line));
  return { content: text.slice(0, lineStart) + lines.join("\n") + text.slice(end) };
}

export function insertSnippet(
  text: string,
  start: number,
  end: number,
  snippet: string,
  selectionOffset = 0,
  selectionLength = 0,
): TextEdit {
  const selectionStart = start + selectionOffset;
  return {
    content: text.slice(0, start) + snippet + text.slice(end),
    selection: { start: selectionStart, end: selectionStart + selectionLength },
  };
}
