// The preview of a document as top-level blocks, kept so that an edit re-renders only the
// blocks it touched. Every result is the HTML renderPreview gives for the whole text,
// block for block; where an edit's reach cannot be bounded, the whole text is rendered.
import { narrowSplice, type BlockSplice } from "./blockSplice";
import { figurePlacer, takeOutVideos } from "./renderPreview";
import { referencesOf, renderBlocks, startsAfresh, type References, type RenderedBlock } from "./documentBlocks";
import { isBlankLine, lineStartsOf, linesAfterEdit } from "./sourceLines";
import type { TextEdit } from "./textEdit";

export interface PreviewDocument {
  text: string;
  lineStarts: readonly number[];
  blocks: readonly RenderedBlock[];
  references: References;
  // The lines of the video directives, ascending.
  videoLines: readonly number[];
  // The text holds placeholder text of its own, which can take a directive's figure from
  // anywhere in the document.
  typedPlaceholders: boolean;
}

const placeholderText = "@@QUILLION_VIDEO_";
const firstPieceLines = 100;
const largestPieceLines = 2000;

// Renders the whole text, first piece first: onPiece receives the blocks in document
// order as each piece is done, the first covering about firstLines lines, so the top of
// a long document can be shown before the rest is rendered.
export function renderDocument(
  text: string,
  onPiece: (blocks: RenderedBlock[]) => void = () => {},
  firstLines = firstPieceLines,
): PreviewDocument {
  const { text: source, figures, videoLines } = takeOutVideos(text);
  const references = referencesOf(source);
  const starts = lineStartsOf(source);
  const isBlank = (line: number) => isBlankLine(source, starts, line);
  const placeFigures = figurePlacer(figures);
  const blocks: RenderedBlock[] = [];
  let line = 0;
  let size = firstLines;
  while (line < starts.length) {
    const end = Math.min(starts.length, line + size);
    const slice = source.slice(starts[line], end < starts.length ? starts[end] : source.length);
    const parsed = renderBlocks(slice, references, line);
    // A piece ends before its last block, which may go on past the piece, at the start
    // of a block that nothing before it reads past.
    let keep = parsed.length;
    if (end < starts.length) {
      keep -= 1;
      while (keep > 0 && !startsAfresh(parsed, keep, isBlank)) keep -= 1;
      if (keep <= 0) {
        size *= 2;
        continue;
      }
    }
    const piece = parsed.slice(0, keep).map((block) => ({ ...block, html: placeFigures(block.html) }));
    blocks.push(...piece);
    onPiece(piece);
    line = keep < parsed.length ? parsed[keep].start : end;
    size = Math.max(firstLines, Math.min(size * 2, largestPieceLines));
  }
  return {
    text,
    lineStarts: lineStartsOf(text),
    blocks,
    references,
    videoLines,
    typedPlaceholders: text.includes(placeholderText),
  };
}

export interface EditedPreview {
  document: PreviewDocument;
  splice: BlockSplice;
}

// How many old blocks past the edit a re-render reads before giving up on finding where
// it meets the old blocks again; the last step reads to the end of the text.
const reaches = [2, 8, 64, 512, Infinity];

// Re-renders the blocks an edit touched. Undefined when it cannot prove the rest of the
// preview unchanged: the edit changes a link reference definition (they reach links
// anywhere), a video directive is added or removed before others (their numbers show in
// the text), or the text holds placeholder text of its own.
export function renderEdit(previous: PreviewDocument, text: string, edit: TextEdit): EditedPreview | undefined {
  if (previous.typedPlaceholders) return undefined;
  const lines = linesAfterEdit(previous.lineStarts, text, edit.from, edit.toA, edit.toB);
  const starts = lines.starts;
  const shift = starts.length - previous.lineStarts.length;
  const old = previous.blocks;

  // Parsing restarts at a block whose start and the line after it are before the edit,
  // and that nothing before it reads past: all before it parses as it did.
  let first = lastBlockStartingBy(old, lines.firstLine - 2);
  const oldBlank = (line: number) => isBlankLine(previous.text, previous.lineStarts, line);
  while (first >= 0 && !startsAfresh(old, first, oldBlank)) first -= 1;
  const startLine = first >= 0 ? old[first].start : 0;
  const kept = Math.max(first, 0);
  const firstVideo = countBelow(previous.videoLines, startLine);
  const after = lastBlockStartingBy(old, lines.lastLineA) + 1;
  const newBlank = (line: number) => isBlankLine(text, starts, line);

  for (const reach of reaches) {
    const last = after + reach - 1;
    const endLine = last < old.length ? Math.min(starts.length, old[last].start + shift + 1) : starts.length;
    const toEnd = endLine === starts.length;
    const slice = text.slice(starts[startLine], toEnd ? text.length : starts[endLine]);
    if (slice.includes(placeholderText)) return undefined;
    const { text: source, figures, videoLines } = takeOutVideos(slice, firstVideo);
    const parsed = renderBlocks(source, previous.references, startLine);

    // Rendering rejoins the old blocks at the first block past the edit that also started
    // a block before it, and from which everything parses as it did. The piece read ends
    // on that block's first line: all that decides the blocks before it ends there, but
    // for a table's second line, which could only end them sooner.
    let rejoin = parsed.length;
    let rejoinOld = old.length;
    for (let index = 0; index < parsed.length; index += 1) {
      const { start } = parsed[index];
      if (start <= lines.lastLineB) continue;
      const match = blockStartingAt(old, start - shift, after);
      if (match >= 0 && startsAfresh(parsed, index, newBlank)) {
        rejoin = index;
        rejoinOld = match;
        break;
      }
    }
    if (rejoin === parsed.length && !toEnd) continue;

    const rejoinLine = rejoin < parsed.length ? parsed[rejoin].start : starts.length;
    const rejoinOldLine = rejoinOld < old.length ? old[rejoinOld].start : previous.lineStarts.length;
    const oldRegion = previous.text.slice(previous.lineStarts[startLine], offsetOfLine(previous.lineStarts, rejoinOldLine, previous.text));
    const newRegion = text.slice(starts[startLine], offsetOfLine(starts, rejoinLine, text));
    if (!sameReferences(referencesOf(oldRegion), referencesOf(newRegion))) return undefined;

    const laterVideos = countBelow(previous.videoLines, rejoinOldLine);
    const regionVideos = videoLines.map((line) => line + startLine).filter((line) => line < rejoinLine);
    const videosChanged = regionVideos.length !== laterVideos - firstVideo;
    if (videosChanged && laterVideos < previous.videoLines.length) return undefined;

    const placeFigures = figurePlacer(figures);
    const added = parsed.slice(0, rejoin).map((block) => ({ ...block, html: placeFigures(block.html) }));
    const tail = old.slice(rejoinOld).map((block) => ({ ...block, start: block.start + shift, end: block.end + shift }));
    return {
      document: {
        text,
        lineStarts: starts,
        blocks: [...old.slice(0, kept), ...added, ...tail],
        references: previous.references,
        videoLines: [
          ...previous.videoLines.slice(0, firstVideo),
          ...regionVideos,
          ...previous.videoLines.slice(laterVideos).map((line) => line + shift),
        ],
        typedPlaceholders: false,
      },
      splice: narrowSplice((index) => old[index].html, kept, rejoinOld - kept, added.map((block) => block.html)),
    };
  }
  return undefined;
}

// Whether two pieces of text define the same references. Each piece's first definition of
// a label is the one that can count in the document, and the definitions before and after
// the piece are the same, so equal lists mean the document's are unchanged.
function sameReferences(before: References, after: References): boolean {
  const labels = Object.keys(before ?? {});
  if (labels.length !== Object.keys(after ?? {}).length) return false;
  return labels.every((label) => JSON.stringify(before?.[label]) === JSON.stringify(after?.[label]));
}

function offsetOfLine(starts: readonly number[], line: number, text: string): number {
  return line < starts.length ? starts[line] : text.length;
}

// The number of values below limit in an ascending list.
function countBelow(values: readonly number[], limit: number): number {
  let low = 0;
  let high = values.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (values[middle] < limit) low = middle + 1;
    else high = middle;
  }
  return low;
}

// The index of the last block that starts at or before line, or -1.
function lastBlockStartingBy(blocks: readonly RenderedBlock[], line: number): number {
  let low = 0;
  let high = blocks.length;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (blocks[middle].start <= line) low = middle + 1;
    else high = middle;
  }
  return low - 1;
}

// The index of the block that starts at line, looking from index from on, or -1.
function blockStartingAt(blocks: readonly RenderedBlock[], line: number, from: number): number {
  const index = lastBlockStartingBy(blocks, line);
  return index >= from && blocks[index].start === line ? index : -1;
}
