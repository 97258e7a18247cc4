import { spliceInPlace } from "./spliceInPlace";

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

export interface EditedLines {
  // Old lines [firstLine, lastLineA] became new lines [firstLine, lastLineB]; the lines
  // before are the same, and so are the lines after, shifted by lastLineB - lastLineA.
  firstLine: number;
  lastLineA: number;
  lastLineB: number;
}

// Turns the old text's line starts into the new text's, rescanning only the lines the
// edit touched. The line before the edit is rescanned too, since a CR ending it and an LF
// typed after it make one break.
export function updateLineStarts(starts: number[], newText: string, from: number, toA: number, toB: number): EditedLines {
  const firstLine = lineAt(starts, Math.max(0, from - 1));
  const lastLineA = lineAt(starts, toA);
  const shift = toB - toA;
  const hasTail = lastLineA + 1 < starts.length;
  const scanEnd = hasTail ? starts[lastLineA + 1] + shift : newText.length + 1;
  const touched: number[] = [];
  breakEnds(newText, starts[firstLine], scanEnd, touched);
  if (hasTail) touched.pop(); // the break ending the last touched line starts the tail
  spliceInPlace(starts, firstLine + 1, lastLineA - firstLine, touched);
  const lastLineB = firstLine + touched.length;
  for (let line = lastLineB + 1; line < starts.length; line += 1) starts[line] += shift;
  return { firstLine, lastLineA, lastLineB };
}
