// The preview of a document as top-level blocks, kept so that an edit re-renders only the
// blocks it touched. Every result is the HTML renderPreview gives for the whole text,
// block for block; where an edit's reach cannot be bounded, the whole text is rendered.
import { narrowSplice, type BlockSplice } from "./blockSplice";
import { definitionsOf, renderTopLevelBlocks, startsAfresh, type References, type RenderedBlock } from "./documentBlocks";
import { footnotesBefore, labelsBetween, notesHtmlOf } from "./documentFootnotes";
import { firstFootnoteState, referTo, type NoteDefinition } from "./footnotes";
import { figurePlacer, takeOutVideos } from "./renderPreview";
import { isBlankLine, lineAt, lineStartsOf, updateLineStarts } from "./sourceLines";
import { spliceInPlace } from "./spliceInPlace";
import type { MediaPlace } from "./mediaAddress";
import type { TextEdit } from "../text/textEdit";

// Kept in flat arrays that an edit changes in place, so that a key costs the blocks it
// touched and not the whole document's.
export interface PreviewDocument {
  text: string;
  lineStarts: number[];
  // Top-level block i starts on source line blockStarts[i] and is blockHtml[i].
  blockStarts: number[];
  blockHtml: string[];
  references: References;
  // The labels of the footnotes defined anywhere, sorted; the labels each block refers to,
  // null for none; the definitions, by line; the notes section shown after the blocks, "" for
  // none.
  noteLabels: string[];
  blockNotes: (string[] | null)[];
  noteDefinitions: NoteDefinition[];
  notesHtml: string;
  // The lines of the video directives, ascending.
  videoLines: number[];
  // The text holds placeholder text of its own, which can take a directive's figure from
  // anywhere in the document.
  typedPlaceholders: boolean;
  // Where the document's local pictures and videos load from, for every block.
  media: MediaPlace | undefined;
}

const placeholderText = "@@QUILLION_VIDEO_";
const firstPieceLines = 100;
const largestPieceLines = 2000;

// Renders the whole text, first piece first: onPiece receives the blocks in document
// order as each piece is done, the first covering about firstLines lines, so the top of
// a long document can be shown before the rest is rendered. Rendering stops early, leaving
// the document partial, where onPiece returns false.
export function renderDocument(
  text: string,
  onPiece: (blocks: RenderedBlock[]) => boolean | void = () => {},
  firstLines = firstPieceLines,
  media?: MediaPlace,
): PreviewDocument {
  const { text: source, figures, videoOffsets } = takeOutVideos(text, 0, media);
  const { references, noteLabels } = definitionsOf(source);
  const footnotes = firstFootnoteState(noteLabels);
  const starts = lineStartsOf(source);
  // Placeholders leave the lines where they are: a directive's line is the same in both.
  const lineStarts = source === text ? starts : lineStartsOf(text);
  const isBlank = (line: number) => isBlankLine(source, starts, line);
  const placeFigures = figurePlacer(figures);
  const document: PreviewDocument = {
    text,
    lineStarts,
    blockStarts: [],
    blockHtml: [],
    references,
    noteLabels,
    blockNotes: [],
    noteDefinitions: [],
    notesHtml: "",
    videoLines: videoOffsets.map((offset) => lineAt(lineStarts, offset)),
    typedPlaceholders: text.includes(placeholderText),
    media,
  };
  let line = 0;
  let size = firstLines;
  while (line < starts.length) {
    const end = Math.min(starts.length, line + size);
    const slice = source.slice(starts[line], end < starts.length ? starts[end] : source.length);
    const { blocks: parsed, definitions } = renderTopLevelBlocks(slice, references, line, media, footnotes);
    // A piece ends before its last block, which may go on past the piece, at the start
    // of a block that nothing before it reads past.
    let keep = parsed.length;
    if (end < starts.length) {
      keep -= 1;
      while (keep > 0 && !startsAfresh(parsed[keep].start, isBlank)) keep -= 1;
      if (keep <= 0) {
        size *= 2;
        continue;
      }
    }
    const piece = parsed.slice(0, keep).map((block) => ({ ...block, html: placeFigures(block.html) }));
    const next = keep < parsed.length ? parsed[keep].start : end;
    const firstBlock = document.blockStarts.length;
    const firstDefinition = document.noteDefinitions.length;
    for (const block of piece) {
      document.blockStarts.push(block.start);
      document.blockHtml.push(block.html);
      document.blockNotes.push(block.notes ?? null);
    }
    for (const definition of definitions) if (definition.line < next) document.noteDefinitions.push(definition);
    if (footnotes) {
      const pieceNotes = { ...document, noteDefinitions: document.noteDefinitions.slice(firstDefinition) };
      referTo(footnotes, labelsBetween(pieceNotes, firstBlock, document.blockStarts.length, line, next));
    }
    if (onPiece(piece) === false) break;
    line = next;
    size = Math.max(firstLines, Math.min(size * 2, largestPieceLines));
  }
  document.notesHtml = notesHtmlOf(footnotes, document.noteDefinitions);
  return document;
}

/** The blocks a preview of document shows and the source line each starts on: the
 *  document's blocks, then its notes, placed after its last line. */
export function shownBlocksOf(document: PreviewDocument): { blocks: string[]; lines: number[] } {
  const blocks = document.notesHtml ? [...document.blockHtml, document.notesHtml] : document.blockHtml.slice();
  return { blocks, lines: shownLinesOf(document) };
}

export function shownLinesOf(document: PreviewDocument): number[] {
  return document.notesHtml ? [...document.blockStarts, document.lineStarts.length] : document.blockStarts;
}

// The blocks renderDocument gives first, for a document's top to be shown before the rest
// is rendered.
export function firstPiece(text: string, media?: MediaPlace): RenderedBlock[] {
  let first: RenderedBlock[] = [];
  renderDocument(
    text,
    (piece) => {
      first = piece;
      return false;
    },
    firstPieceLines,
    media,
  );
  return first;
}

// How many old blocks past the edit a re-render reads before giving up on finding where
// it meets the old blocks again; the last step reads to the end of the text.
const reaches = [2, 8, 64, 512, Infinity];

// Re-renders the blocks an edit touched and changes document into the edited text's, in
// place; gives the splice of its blocks. Undefined, leaving document to be rendered anew,
// where it cannot prove the rest of the preview unchanged: the edit changes a link
// reference definition (they reach links anywhere), a video directive is added or removed
// before others (their numbers show in the text), the text holds placeholder text of its
// own, or finding where the edit's effect ends would read more than widestReach blocks past
// it.
export function renderEdit(document: PreviewDocument, text: string, edit: TextEdit, widestReach = Infinity): BlockSplice | undefined {
  if (document.typedPlaceholders) return undefined;
  const previousText = document.text;
  const previousLineCount = document.lineStarts.length;
  const blockStarts = document.blockStarts;
  const charShift = edit.toB - edit.toA;

  const starts = document.lineStarts;
  const lines = updateLineStarts(starts, text, edit.from, edit.toA, edit.toB);
  document.text = text;
  const shift = starts.length - previousLineCount;
  // Lines before the edit are the same in both texts, and so are their starts.
  const isBlank = (line: number) => isBlankLine(text, starts, line);
  const offsetOf = (line: number) => (line < starts.length ? starts[line] : text.length);
  // An old line past the edit, as an offset in the old text.
  const oldOffsetOf = (line: number) => (line < previousLineCount ? starts[line + shift] - charShift : previousText.length);

  // Parsing restarts at a block whose start and the line after it are before the edit,
  // and that nothing before it reads past: all before it parses as it did.
  let first = lastStartingBy(blockStarts, lines.firstLine - 2);
  while (first >= 0 && !startsAfresh(blockStarts[first], isBlank)) first -= 1;
  const startLine = first >= 0 ? blockStarts[first] : 0;
  const kept = Math.max(first, 0);
  const firstVideo = countBelow(document.videoLines, startLine);
  const after = lastStartingBy(blockStarts, lines.lastLineA) + 1;
  const footnotes = footnotesBefore(document.noteLabels, document, kept, startLine);

  for (const reach of reaches) {
    if (reach > widestReach) return undefined;
    const last = after + reach - 1;
    const endLine = last < blockStarts.length ? Math.min(starts.length, blockStarts[last] + shift + 1) : starts.length;
    const toEnd = endLine === starts.length;
    const slice = text.slice(starts[startLine], offsetOf(endLine));
    if (slice.includes(placeholderText)) return undefined;
    const { text: source, figures, videoOffsets } = takeOutVideos(slice, firstVideo, document.media);
    const { blocks: parsed, definitions: parsedDefinitions } = renderTopLevelBlocks(source, document.references, startLine, document.media, footnotes);

    // Rendering rejoins the old blocks at the first block past the edit that also started
    // a block before it, and from which everything parses as it did. The piece read ends
    // on that block's first line: all that decides the blocks before it ends there, but
    // for a table's second line, which could only end them sooner.
    let rejoin = parsed.length;
    let rejoinOld = blockStarts.length;
    for (let index = 0; index < parsed.length; index += 1) {
      const { start } = parsed[index];
      if (start <= lines.lastLineB) continue;
      const match = lastStartingBy(blockStarts, start - shift);
      if (match >= after && blockStarts[match] === start - shift && startsAfresh(start, isBlank)) {
        rejoin = index;
        rejoinOld = match;
        break;
      }
    }
    if (rejoin === parsed.length && !toEnd) continue;

    const rejoinLine = rejoin < parsed.length ? parsed[rejoin].start : starts.length;
    const rejoinOldLine = rejoinOld < blockStarts.length ? blockStarts[rejoinOld] : previousLineCount;
    const oldRegion = previousText.slice(starts[startLine], oldOffsetOf(rejoinOldLine));
    const newRegion = text.slice(starts[startLine], offsetOf(rejoinLine));
    // Compared as markdown-it reads them, placeholders in: a directive inside a definition
    // changes it, and so does the number its placeholder gets.
    const definitions = (region: string) => definitionsOf(takeOutVideos(region, firstVideo).text);
    const oldDefinitions = definitions(oldRegion);
    const newDefinitions = definitions(newRegion);
    if (!sameReferences(oldDefinitions.references, newDefinitions.references)) return undefined;
    if (oldDefinitions.noteLabels.join("\n") !== newDefinitions.noteLabels.join("\n")) return undefined;
    const added = parsed.slice(0, rejoin);
    // References to footnotes added, removed or reordered number the notes anew, and with
    // them the references further on.
    const oldNotes = labelsBetween(document, kept, rejoinOld, startLine, rejoinOldLine);
    const addedDefinitions = parsedDefinitions.filter((definition) => definition.line < rejoinLine);
    const newNotes = labelsBetween(
      { blockStarts: added.map((block) => block.start), blockNotes: added.map((block) => block.notes ?? null), noteDefinitions: addedDefinitions },
      0, added.length, startLine, rejoinLine,
    );
    if (oldNotes.join("\n") !== newNotes.join("\n")) return undefined;

    const laterVideos = countBelow(document.videoLines, rejoinOldLine);
    const regionVideos = videoOffsets.map((offset) => lineAt(starts, starts[startLine] + offset)).filter((line) => line < rejoinLine);
    const videosChanged = regionVideos.length !== laterVideos - firstVideo;
    if (videosChanged && laterVideos < document.videoLines.length) return undefined;

    const placeFigures = figurePlacer(figures);
    const addedHtml = added.map((block) => placeFigures(block.html));
    const splice = narrowSplice((index) => document.blockHtml[index], kept, rejoinOld - kept, addedHtml);

    const removed = rejoinOld - kept;
    spliceInPlace(blockStarts, kept, removed, added.map((block) => block.start));
    spliceInPlace(document.blockHtml, kept, removed, addedHtml);
    spliceInPlace(document.blockNotes, kept, removed, added.map((block) => block.notes ?? null));
    for (let index = kept + added.length; index < blockStarts.length; index += 1) blockStarts[index] += shift;
    replaceDefinitions(document, startLine, rejoinOldLine, shift, addedDefinitions);
    document.videoLines = [
      ...document.videoLines.slice(0, firstVideo),
      ...regionVideos,
      ...document.videoLines.slice(laterVideos).map((line) => line + shift),
    ];
    return splice;
  }
  return undefined;
}

// Puts the definitions of a re-rendered region, old lines [from, oldEnd), in place of the
// old ones, moving those after it by shift lines; the notes follow where a definition's text
// changed.
function replaceDefinitions(document: PreviewDocument, from: number, oldEnd: number, shift: number, added: NoteDefinition[]) {
  const all = document.noteDefinitions;
  const first = all.findIndex((definition) => definition.line >= from);
  const start = first < 0 ? all.length : first;
  let end = start;
  while (end < all.length && all[end].line < oldEnd) end += 1;
  if (end === start && added.length === 0) {
    for (let index = end; index < all.length; index += 1) all[index] = { ...all[index], line: all[index].line + shift };
    return;
  }
  const textOf = (definitions: NoteDefinition[]) => JSON.stringify(definitions.map(({ label, html, close, notes, hasText }) => [label, html, close, notes, hasText]));
  const changed = textOf(all.slice(start, end)) !== textOf(added);
  const later = all.slice(end).map((definition) => ({ ...definition, line: definition.line + shift }));
  document.noteDefinitions = [...all.slice(0, start), ...added, ...later];
  if (changed) {
    const footnotes = footnotesBefore(document.noteLabels, document, document.blockStarts.length, Infinity);
    document.notesHtml = notesHtmlOf(footnotes, document.noteDefinitions);
  }
}

// Whether two pieces of text define the same references. Each piece's first definition of
// a label is the one that can count in the document, and the definitions before and after
// the piece are the same, so equal lists mean the document's are unchanged.
function sameReferences(before: References, after: References): boolean {
  const labels = Object.keys(before ?? {});
  if (labels.length !== Object.keys(after ?? {}).length) return false;
  return labels.every((label) => JSON.stringify(before?.[label]) === JSON.stringify(after?.[label]));
}

// The number of values below limit in an ascending list.
function countBelow(values: readonly number[], limit: number): number {
  return lastStartingBy(values, limit - 1) + 1;
}

// The index of the last value at or below limit in an ascending list, or -1.
function lastStartingBy(values: readonly number[], limit: number): number {
  let low = 0;
  let high = values.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (values[middle] <= limit) low = middle + 1;
    else high = middle;
  }
  return low - 1;
}
