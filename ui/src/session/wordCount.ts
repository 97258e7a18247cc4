import { whiteSpaceRun } from "../text/whiteSpace";

// The words and characters a writer reads in one line of Markdown: markup that is no
// word (heading and quote marks, list markers and numbers, table pipes, rules, fences,
// link addresses, footnote marks) is left out, and Chinese and Japanese, written without
// spaces, are cut into words by the web view's word segmenter. Each line is counted on its
// own, so that a count can be kept per piece of the editor's text.

export interface LineCount {
  words: number;
  // Characters, line breaks not included.
  characters: number;
}

// Quote marks, list markers (a task's box with them) and heading marks at a line's start.
const leadingMarkup = /^[ \t]*(?:(?:>[ \t]?)+[ \t]*)?(?:(?:[-+*]|\d{1,9}[.)])(?=[ \t]|$)[ \t]*(?:\[[ xX]\](?=[ \t]|$))?|#{1,6}(?=[ \t]|$))?/;
// A fence's line: its marks and its language are no words of the text.
const fenceLine = /^[ \t]{0,3}(?:`{3,}|~{3,})/;
// A link reference definition: its label and address.
const referenceDefinition = /^[ \t]{0,3}\[(?!\^)[^\]]+\]:[ \t]*\S*/;
// A link's or picture's address and title, a reference's label, an autolink, a footnote mark.
const addresses = /\]\([^()\s]*(?:\s+(?:"[^"]*"|'[^']*'))?\)|\]\[[^\]]*\]|<[a-zA-Z][a-zA-Z0-9+.-]{1,31}:[^<>\s]*>|\[\^[^\]\s]+\]:?/g;
// What the editor's own separators are beside white space: a table's pipes.
const separators = /\|/g;
const hasWordCharacter = /[\p{L}\p{N}]/u;
const cjk = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}]/u;
const cjkCharacters = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}]/gu;
const surrogate = /[\uD800-\uDBFF]/;
const highSurrogates = /[\uD800-\uDBFF](?=[\uDC00-\uDFFF])/g;
const markupOnly = /^[^\p{L}\p{N}]*$/u;

const webViewSegmenter = typeof Intl !== "undefined" && "Segmenter" in Intl ? new Intl.Segmenter(undefined, { granularity: "word" }) : null;

/** The words of a piece of text without white space that holds CJK characters; segmenter:
 *  the word segmenter, where the web view has one. */
export function cjkWords(piece: string, segmenter: Intl.Segmenter | null = webViewSegmenter): number {
  if (segmenter) {
    let words = 0;
    for (const segment of segmenter.segment(piece)) if (segment.isWordLike) words += 1;
    return words;
  }
  // Without a segmenter each CJK character counts, and so does each run of other letters.
  const rest = piece.replace(cjkCharacters, " ").split(" ").filter((part) => hasWordCharacter.test(part)).length;
  return (piece.match(cjkCharacters)?.length ?? 0) + rest;
}

/** The words and characters of one line, without its line break. */
export function countLine(line: string): LineCount {
  // A character outside the first plane is two code units.
  const characters = surrogate.test(line) ? line.length - (line.match(highSurrogates)?.length ?? 0) : line.length;
  if (markupOnly.test(line)) return { words: 0, characters };
  if (fenceLine.test(line)) return { words: 0, characters };
  let text = line.replace(referenceDefinition, "").replace(leadingMarkup, "");
  if (text.includes("](") || text.includes("][") || text.includes("<") || text.includes("[^")) text = text.replace(addresses, " ");
  if (text.includes("|")) text = text.replace(separators, " ");
  let words = 0;
  for (const piece of text.split(whiteSpaceRun)) {
    if (!hasWordCharacter.test(piece)) continue;
    words += cjk.test(piece) ? cjkWords(piece) : 1;
  }
  return { words, characters };
}

/** The words and characters of a text, line breaks (CR LF, CR or LF) between its lines. */
export function countText(text: string): LineCount {
  let words = 0;
  let characters = 0;
  for (const line of text.split(/\r\n?|\n/)) {
    const count = countLine(line);
    words += count.words;
    characters += count.characters;
  }
  return { words, characters };
}
