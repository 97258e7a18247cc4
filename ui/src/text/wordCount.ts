import { isWhiteSpace } from "./whiteSpace";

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
// How a line with markup at its start starts.
const markupStart = /^[ \t]*[>#*+\-\d]/;
// A fence's line: its marks and its language are no words of the text.
const fenceLine = /^[ \t]{0,3}(?:`{3,}|~{3,})/;
// A link reference definition: its label and address.
const referenceDefinition = /^[ \t]{0,3}\[(?!\^)[^\]]+\]:[ \t]*\S*/;
// A link's or picture's address and title, a reference's label, an autolink, a footnote mark.
const addresses = /\]\([^()\s]*(?:\s+(?:"[^"]*"|'[^']*'))?\)|\]\[[^\]]*\]|<[a-zA-Z][a-zA-Z0-9+.-]{1,31}:[^<>\s]*>|\[\^[^\]\s]+\]:?/g;
const hasWordCharacter = /[\p{L}\p{N}]/u;
const cjkCharacters = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}]/gu;
const surrogate = /[\uD800-\uDBFF]/;
const highSurrogates = /[\uD800-\uDBFF](?=[\uDC00-\uDFFF])/g;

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
  if (line.length === 0 || fenceLine.test(line)) return { words: 0, characters };
  let text = line.includes("]:") ? line.replace(referenceDefinition, "") : line;
  if (markupStart.test(text)) text = text.replace(leadingMarkup, "");
  if (text.includes("](") || text.includes("][") || text.includes("<") || text.includes("[^")) text = text.replace(addresses, " ");
  return { words: wordsIn(text), characters };
}

const asciiWordCharacter = new Uint8Array(128);
for (let code = 0; code < 128; code += 1) asciiWordCharacter[code] = /[A-Za-z0-9]/.test(String.fromCharCode(code)) ? 1 : 0;
const pipe = 0x7c;
// Where CJK characters can be: Hiragana, Katakana, the main Han blocks and the surrogates
// of the further Han planes.
const mayBeCjk = (code: number) => (code >= 0x3040 && code <= 0x9fff) || (code >= 0xf900 && code <= 0xfaff) || (code >= 0xd840 && code <= 0xd87f);

// The words of a line's text, markup taken out: runs between white space and table pipes
// that hold a letter or a digit, those with CJK characters cut into their words. One pass
// over the characters, as the count runs over whole documents.
function wordsIn(text: string): number {
  let words = 0;
  let runStart = -1;
  let hasWord = false;
  let hasCjk = false;
  const endRun = (end: number) => {
    if (hasCjk) words += cjkWords(text.slice(runStart, end));
    else if (hasWord) words += 1;
    runStart = -1;
  };
  for (let at = 0; at < text.length; at += 1) {
    const code = text.charCodeAt(at);
    if (isWhiteSpace[code] === 1 || code === pipe) {
      if (runStart >= 0) endRun(at);
      continue;
    }
    if (runStart < 0) {
      runStart = at;
      hasWord = false;
      hasCjk = false;
    }
    if (code < 128) hasWord ||= asciiWordCharacter[code] === 1;
    else if (mayBeCjk(code)) hasCjk = true;
    else hasWord ||= hasWordCharacter.test(text.slice(at, code >= 0xd800 && code <= 0xdbff ? at + 2 : at + 1));
  }
  if (runStart >= 0) endRun(text.length);
  return words;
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
