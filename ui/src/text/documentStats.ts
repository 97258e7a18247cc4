import type { Text } from "@codemirror/state";
import { isWhiteSpace } from "./whiteSpace";

// Counted in one pass without building a list of the words or lines.
export function documentStats(text: string): string {
  let lines = 1;
  for (let at = text.indexOf("\n"); at >= 0; at = text.indexOf("\n", at + 1)) lines += 1;
  return `${countWords(text)} words / ${lines} lines`;
}

function countWords(text: string): number {
  let words = 0;
  let inWord = false;
  for (let i = 0; i < text.length; i += 1) {
    const space = isWhiteSpace[text.charCodeAt(i)] === 1;
    if (!space && !inWord) words += 1;
    inWord = !space;
  }
  return words;
}

// Words per piece of the editor's text. Its pieces are shared between versions of the text
// and hold whole lines, with a line break between neighbours, so a piece's words never run
// into the next one's: after an edit only the pieces on the path to it are counted again.
const wordsOfPiece = new WeakMap<Text, number>();

function wordsIn(piece: Text): number {
  const known = wordsOfPiece.get(piece);
  if (known !== undefined) return known;
  const words = piece.children
    ? piece.children.reduce((sum, child) => sum + wordsIn(child), 0)
    : countWords(piece.sliceString(0));
  wordsOfPiece.set(piece, words);
  return words;
}

/** documentStats of the editor's text, at the cost of what changed since the last count. */
export function editorTextStats(text: Text): string {
  return `${wordsIn(text)} words / ${text.lines} lines`;
}
