// Pure: no React and no DOM, so that rendering can move off the page's thread.
import type { MediaPlace } from "./mediaAddress";
import { markdownRenderer } from "./markdownRenderer";
import { parseVideoDirective } from "../text/videoDirectiveSyntax";
import { videoFigure, videoPlaceholder } from "./videoDirective";

interface Figure {
  paragraph: string;
  markup: string;
}

export interface TextWithoutVideos {
  text: string;
  figures: Figure[];
  // Where each directive's line starts in the text.
  videoOffsets: number[];
}

// Where a directive may start: "::video[" at the start of a line. The multiline "^" also
// matches after line separators that are no line breaks here, so each match is checked.
const directiveStart = /^::video\[/gm;
const lineEnd = /\r|\n|$/g;

// Swaps every video directive line for a placeholder that markdown-it passes through as
// plain text, and collects the figure each placeholder stands for. Placeholders are
// numbered from firstIndex, the count of directives before this text in the document.
// Only lines that start like a directive are looked at, so a long text costs one search.
export function takeOutVideos(text: string, firstIndex = 0, media?: MediaPlace): TextWithoutVideos {
  const figures: Figure[] = [];
  const videoOffsets: number[] = [];
  const parts: string[] = [];
  let copied = 0;
  for (const { index: start } of text.matchAll(directiveStart)) {
    const before = text.charCodeAt(start - 1);
    if (start > 0 && before !== 10 && before !== 13) continue;
    lineEnd.lastIndex = start;
    const end = lineEnd.exec(text)?.index ?? text.length;
    const video = parseVideoDirective(text.slice(start, end));
    if (!video) continue;
    const placeholder = videoPlaceholder(firstIndex + figures.length);
    figures.push({ paragraph: `<p>${placeholder}</p>`, markup: videoFigure(video, media) });
    videoOffsets.push(start);
    parts.push(text.slice(copied, start), placeholder);
    copied = end;
  }
  if (copied === 0) return { text, figures, videoOffsets };
  parts.push(text.slice(copied));
  return { text: parts.join(""), figures, videoOffsets };
}

// A placeholder that markdown-it made a paragraph of its own.
const placeholderParagraph = /<p>@@QUILLION_VIDEO_\d+@@<\/p>/g;

// Puts each figure where the first paragraph of its placeholder stands. The HTML may come
// in pieces, in document order: each call handles the next piece, and a figure once placed
// is not placed again. A figure's markup never holds a placeholder paragraph, so putting
// one in cannot move where the next one goes.
export function figurePlacer(figures: readonly Figure[]): (html: string) => string {
  const markupOf = new Map(figures.map(({ paragraph, markup }) => [paragraph, markup]));
  return (html) => {
    if (markupOf.size === 0) return html;
    const parts: string[] = [];
    let copied = 0;
    for (const match of html.matchAll(placeholderParagraph)) {
      const markup = markupOf.get(match[0]);
      if (markup === undefined) continue;
      markupOf.delete(match[0]);
      parts.push(html.slice(copied, match.index), markup);
      copied = match.index + match[0].length;
    }
    parts.push(html.slice(copied));
    return parts.join("");
  };
}

// media: where local pictures and videos load from; without it their addresses stay as
// written.
export function renderPreview(markdown: unknown, media?: MediaPlace): string {
  const source = typeof markdown === "string" ? markdown : markdown == null ? "" : String(markdown);
  const { text, figures } = takeOutVideos(source, 0, media);
  return figurePlacer(figures)(markdownRenderer.render(text, { media }));
}
