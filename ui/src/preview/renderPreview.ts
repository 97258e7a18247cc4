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

export function renderPreview(markdown: unknown): string {
  const source = typeof markdown === "string" ? markdown : markdown == null ? "" : String(markdown);
  const { text, figures } = takeOutVideos(source);
  let html = markdownRenderer.render(text);
  for (const { paragraph, markup } of figures) {
    // Only where the placeholder became a paragraph of its own; spliced by position,
    // since a replacement string would read "$" in the markup as a pattern.
    const at = html.indexOf(paragraph);
    if (at >= 0) html = html.slice(0, at) + markup + html.slice(at + paragraph.length);
  }
  return html;
}
