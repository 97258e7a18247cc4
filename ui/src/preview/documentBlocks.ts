// Markdown to HTML one top-level block at a time, each with the source lines it came from
// (markdown-it's token.map), so that a later edit can re-render only the blocks it touched.
import type Token from "markdown-it/lib/token.mjs";
import { type FootnoteState, type NoteDefinition, renderedDefinitions, stateForRender } from "./footnotes";
import type { MediaPlace } from "./mediaAddress";
import { markdownRenderer, type PreviewEnv } from "./markdownRenderer";

// A top-level block's HTML and the source line it starts on; notes: the labels of the
// footnotes it refers to, in order, where it refers to any.
export interface RenderedBlock {
  start: number;
  html: string;
  notes?: string[];
}

// The blocks of a piece and the footnote definitions in it, which render to no block.
export interface RenderedPiece {
  blocks: RenderedBlock[];
  definitions: NoteDefinition[];
}

// The document's link reference definitions, as markdown-it keeps them in env.references.
export type References = Record<string, unknown> | undefined;

// What a text defines for the whole document: link references and the labels of footnotes.
export interface Definitions {
  references: References;
  // Sorted.
  noteLabels: string[];
}

// The definitions of the whole text. A definition needs "]:", so a text without one has
// none and is not parsed; otherwise a block parse, without the inline work, finds them.
export function definitionsOf(text: string): Definitions {
  if (!text.includes("]:")) return { references: undefined, noteLabels: [] };
  // markdown-it's own normalising step, which its block parser expects to have run.
  const source = text.replace(/\r\n?|\n/g, "\n").replace(/\0/g, "\uFFFD");
  const env: PreviewEnv & { references?: References } = {};
  markdownRenderer.block.parse(source, markdownRenderer, env, []);
  const noteLabels = Object.keys(env.footnotes?.refs ?? {})
    .map((key) => key.slice(1))
    .sort();
  return { references: env.references, noteLabels };
}

// Renders a piece of a document that starts at the top level, on line firstLine of the
// document, with the document's references. Definitions the piece itself holds go to a
// copy, so the document's stay as they are. media: as for renderPreview. footnotes: the
// document's footnotes as they stand before the piece, which it does not change.
export function renderTopLevelBlocks(
  source: string,
  references: References,
  firstLine = 0,
  media?: MediaPlace,
  footnotes?: FootnoteState,
): RenderedPiece {
  const env: PreviewEnv = references ? { references: Object.create(references) as object, media } : { media };
  // Definitions come back with the piece: a piece's render writes no notes section.
  env.collectNotes = true;
  if (footnotes) env.footnotes = stateForRender(footnotes);
  const tokens = markdownRenderer.parse(source, env);
  const blocks: RenderedBlock[] = [];
  for (let first = 0; first < tokens.length; ) {
    const end = topLevelBlockEnd(tokens, first);
    const [startLine] = tokens[first].map ?? [0];
    const html = markdownRenderer.renderer.render(tokens.slice(first, end), markdownRenderer.options, env);
    const block: RenderedBlock = { start: firstLine + startLine, html };
    const notes = env.blockNoteLabels?.[blocks.length];
    if (notes?.length) block.notes = notes;
    blocks.push(block);
    first = end;
  }
  const definitions = renderedDefinitions(env, firstLine, markdownRenderer.options, markdownRenderer.renderer);
  return { blocks, definitions };
}

// A top-level block is one token, or an opening token up to its closing one. A footnote
// definition that holds another leaves the rest of the outer one's tokens behind, whose
// opening tokens may close only at the end.
function topLevelBlockEnd(tokens: Token[], first: number): number {
  if (tokens[first].nesting !== 1) return first + 1;
  const level = tokens[first].level;
  let at = first + 1;
  while (at < tokens.length - 1 && (tokens[at].level !== level || tokens[at].nesting !== -1)) at += 1;
  return at + 1;
}

// Whether parsing can start afresh at a block starting on line start: what comes before
// it is known not to read past its first line. A blank line ends paragraphs, quotes,
// tables and reference definitions; lists and indented code read on past it, but end on
// the first line that does not go on with them. Without a blank line before it, a block
// may be the rest of a reference definition's run of lines, which reads on to its end.
export function startsAfresh(start: number, isBlank: (line: number) => boolean): boolean {
  return start === 0 || isBlank(start - 1);
}
