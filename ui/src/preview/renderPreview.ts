// Pure: no React and no DOM, so that rendering can move off the page's thread.
import { markdownRenderer } from "./markdownRenderer";
import { parseVideoDirective, videoFigure, videoPlaceholder } from "./videoDirective";

interface Figure {
  paragraph: string;
  markup: string;
}

export interface TextWithoutVideos {
  text: string;
  figures: Figure[];
  // The line of each directive, counted from the text's first line.
  videoLines: number[];
}

const lineBreak = /\r\n|\r|\n/g;

// Swaps every video directive line for a placeholder that markdown-it passes through as
// plain text, and collects the figure each placeholder stands for. Placeholders are
// numbered from firstIndex, the count of directives before this text in the document.
export function takeOutVideos(text: string, firstIndex = 0): TextWithoutVideos {
  const figures: Figure[] = [];
  const videoLines: number[] = [];
  let result = "";
  let lineStart = 0;
  let line = 0;
  const replaceLine = (lineEnd: number) => {
    const lineText = text.slice(lineStart, lineEnd);
    const video = parseVideoDirective(lineText);
    if (!video) {
      result += lineText;
      return;
    }
    const placeholder = videoPlaceholder(firstIndex + figures.length);
    figures.push({ paragraph: `<p>${placeholder}</p>`, markup: videoFigure(video) });
    videoLines.push(line);
    result += placeholder;
  };
  for (const breakMatch of text.matchAll(lineBreak)) {
    replaceLine(breakMatch.index);
    result += breakMatch[0];
    lineStart = breakMatch.index + breakMatch[0].length;
    line += 1;
  }
  replaceLine(text.length);
  return { text: result, figures, videoLines };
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

export function renderPreview(markdown: unknown): string {
  const source = typeof markdown === "string" ? markdown : markdown == null ? "" : String(markdown);
  const { text, figures } = takeOutVideos(source);
  return figurePlacer(figures)(markdownRenderer.render(text));
}
