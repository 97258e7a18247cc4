// Pure: no React and no DOM, so that rendering can move off the page's thread.
import { markdownRenderer } from "./markdownRenderer";
import { parseVideoDirective, videoFigure, videoPlaceholder } from "./videoDirective";

interface Figure {
  paragraph: string;
  markup: string;
}

const lineBreak = /\r\n|\r|\n/g;

// Swaps every video directive line for a placeholder that markdown-it passes through as
// plain text, and collects the figure each placeholder stands for.
function takeOutVideos(text: string): { text: string; figures: Figure[] } {
  const figures: Figure[] = [];
  let result = "";
  let lineStart = 0;
  const replaceLine = (lineEnd: number) => {
    const line = text.slice(lineStart, lineEnd);
    const video = parseVideoDirective(line);
    if (!video) {
      result += line;
      return;
    }
    const placeholder = videoPlaceholder(figures.length);
    figures.push({ paragraph: `<p>${placeholder}</p>`, markup: videoFigure(video) });
    result += placeholder;
  };
  for (const breakMatch of text.matchAll(lineBreak)) {
    replaceLine(breakMatch.index);
    result += breakMatch[0];
    lineStart = breakMatch.index + breakMatch[0].length;
  }
  replaceLine(text.length);
  return { text: result, figures };
}

// A placeholder that markdown-it made a paragraph of its own.
const placeholderParagraph = /<p>@@QUILLION_VIDEO_\d+@@<\/p>/g;

// Puts each figure where the first paragraph of its placeholder stands, in one pass over
// the HTML: a figure's markup never holds a placeholder paragraph, so putting one in
// cannot move where the next one goes.
function putInFigures(html: string, figures: Figure[]): string {
  if (figures.length === 0) return html;
  const markupOf = new Map(figures.map(({ paragraph, markup }) => [paragraph, markup]));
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
}

export function renderPreview(markdown: unknown): string {
  const source = typeof markdown === "string" ? markdown : markdown == null ? "" : String(markdown);
  const { text, figures } = takeOutVideos(source);
  return putInFigures(markdownRenderer.render(text), figures);
}
