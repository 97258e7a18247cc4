import { isWhiteSpace } from "../text/whiteSpace";

// Counted in one pass without building a list of the words or lines: the status bar
// counts the whole document on every key.
export function documentStats(text: string): string {
  let words = 0;
  let inWord = false;
  for (let i = 0; i < text.length; i += 1) {
    const space = isWhiteSpace[text.charCodeAt(i)] === 1;
    if (!space && !inWord) words += 1;
    inWord = !space;
  }
  let lines = 1;
  for (let at = text.indexOf("\n"); at >= 0; at = text.indexOf("\n", at + 1)) lines += 1;
  return `${words} words / ${lines} lines`;
}
