// Markdown to HTML one top-level block at a time, each with the source lines it came from
// (markdown-it's token.map), so that a later edit can re-render only the blocks it touched.
import type Token from "markdown-it/lib/token.mjs";
import type { MediaPlace } from "./mediaAddress";
import { markdownRenderer, type PreviewEnv } from "./markdownRenderer";

// A top-level block's HTML and the source line it starts on.
export interface RenderedBlock {
  start: number;
  html: string;
}

// The document's link reference definitions, as markdown-it keeps them in env.references.
export type References = Record<string, unknown> | undefined;

// The definitions of the whole text. A definition needs "]:", so a text without one has
// none and is not parsed; otherwise a block parse, without the inline work, finds them.
export function referencesOf(text: string): References {
  if (!text.includes("]:")) return undefined;
  // markdown-it's own normalising step, which its block parser expects to have run.
  const source = text.replace(/\r\n?|\n/g, "\n").replace(/\0/g, "\uFFFD");
  const env: { references?: References } = {};
  markdownRenderer.block.parse(source, markdownRenderer, env, []);
  return env.references;
}

// Renders a piece of a document that starts at the top level, on line firstLine of the
// document, with the document's references. Definitions the piece itself holds go to a
// copy, so the document's stay as they are. media: as for renderPreview.
export function renderTopLevelBlocks(source: string, references: References, firstLine = 0, media?: MediaPlace): RenderedBlock[] {
  const env: PreviewEnv = references ? { references: Object.create(references) as object, media } : { media };
  const tokens = markdownRenderer.parse(source, env);
  const blocks: RenderedBlock[] = [];
  for (let first = 0; first < tokens.length; ) {
    const end = topLevelBlockEnd(tokens, first);
    const [startLine] = tokens[first].map ?? [0];
    const html = markdownRenderer.renderer.render(tokens.slice(first, end), markdownRenderer.options, env);
    blocks.push({ start: firstLine + startLine, html });
    first = end;
  }
  return blocks;
}

// A top-level block is one token, or an opening token up to its closing one.
function topLevelBlockEnd(tokens: Token[], first: number): number {
  if (tokens[first].nesting !== 1) return first + 1;
  let at = first + 1;
  while (tokens[at].level !== 0 || tokens[at].nesting !== -1) at += 1;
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
