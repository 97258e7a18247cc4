import type { Text } from "@codemirror/state";
import { countText, type LineCount } from "./wordCount";

/** What the status bar tells of a text or a selection. */
export interface TextStats extends LineCount {
  lines: number;
}

function linesOf(text: string): number {
  let lines = 1;
  for (let at = text.indexOf("\n"); at >= 0; at = text.indexOf("\n", at + 1)) lines += 1;
  return lines;
}

export function statsOf(text: string): TextStats {
  return { ...countText(text), lines: linesOf(text) };
}

/** The status bar's count text. */
export function statsText({ words, lines }: TextStats): string {
  return `${words} words / ${lines} lines`;
}

export function documentStats(text: string): string {
  return statsText(statsOf(text));
}

// Counts per piece of the editor's text. Its pieces are shared between versions of the text
// and hold whole lines, with a line break between neighbours, and a line is counted on its
// own: after an edit only the pieces on the path to it are counted again.
const countOfPiece = new WeakMap<Text, LineCount>();

function countIn(piece: Text): LineCount {
  const known = countOfPiece.get(piece);
  if (known !== undefined) return known;
  let count: LineCount;
  if (piece.children) {
    count = { words: 0, characters: 0 };
    for (const child of piece.children) {
      const part = countIn(child);
      count.words += part.words;
      count.characters += part.characters;
    }
  } else {
    count = countText(piece.sliceString(0));
  }
  countOfPiece.set(piece, count);
  return count;
}

/** statsOf the editor's text, at the cost of what changed since the last count. */
export function editorTextStats(text: Text): TextStats {
  return { ...countIn(text), lines: text.lines };
}

// A minute of reading, in words: a common figure for reading prose on a screen.
const wordsPerMinute = 230;

/** How long the words take to read, as the status bar says it. */
export function readingTime(words: number): string {
  if (words === 0) return "nothing to read";
  const minutes = Math.ceil(words / wordsPerMinute);
  return minutes === 1 ? "about 1 minute to read" : `about ${minutes} minutes to read`;
}
