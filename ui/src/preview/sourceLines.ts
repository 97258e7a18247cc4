// Where each line of a text starts, with line breaks as markdown-it counts them: CR LF,
// a lone CR or a lone LF. A text ending in a break has an empty last line after it.
export type LineStarts = readonly number[];

const lineBreak = /\r\n?|\n/g;

function breakEnds(text: string, from: number, to: number, into: number[]) {
  lineBreak.lastIndex = from;
  for (let match = lineBreak.exec(text); match && match.index < to; match = lineBreak.exec(text)) {
    into.push(match.index + match[0].length);
  }
}

export function lineStartsOf(text: string): number[] {
  const starts = [0];
  breakEnds(text, 0, text.length, starts);
  return starts;
}

// The line holding offset (a break belongs to the line it ends).
export function lineAt(starts: LineStarts, offset: number): number {
  let low = 0;
  let high = starts.length - 1;
  while (low < high) {
    const middle = (low + high + 1) >> 1;
    if (starts[middle] <= offset) low = middle;
    else high = middle - 1;
  }
  return low;
}

export function lineText(text: string, starts: LineStarts, line: number): string {
  const end = line + 1 < starts.length ? starts[line + 1] : text.length;
  return text.slice(starts[line], end).replace(/\r?\n$|\r$/, "");
}

// markdown-it's blank line: nothing but spaces and tabs.
export function isBlankLine(text: string, starts: LineStarts, line: number): boolean {
  return /^[ \t]*$/.test(lineText(text, starts, line));
}

export interface LinesAfterEdit {
  starts: number[];
  // Old lines [firstLine, lastLineA] became new lines [firstLine, lastLineB]; the lines
  // before are the same, and so are the lines after, shifted by lastLineB - lastLineA.
  firstLine: number;
  lastLineA: number;
  lastLineB: number;
}

// The new text's line starts from the old ones, rescanning only the lines the edit
// touched. The line before the edit is rescanned too, since a CR ending it and an LF
// typed after it make one break.
export function linesAfterEdit(starts: LineStarts, newText: string, from: number, toA: number, toB: number): LinesAfterEdit {
  const firstLine = lineAt(starts, Math.max(0, from - 1));
  const lastLineA = lineAt(starts, toA);
  const shift = toB - toA;
  const hasTail = lastLineA + 1 < starts.length;
  const scanEnd = hasTail ? starts[lastLineA + 1] + shift : newText.length + 1;
  const next = starts.slice(0, firstLine + 1);
  breakEnds(newText, starts[firstLine], scanEnd, next);
  if (hasTail) next.pop(); // the break ending the last touched line starts the tail
  const lastLineB = next.length - 1;
  for (let line = lastLineA + 1; line < starts.length; line += 1) next.push(starts[line] + shift);
  return { starts: next, firstLine, lastLineA, lastLineB };
}
