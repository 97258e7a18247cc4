// Pure: no React and no DOM, so that a long document's export can run off the page's thread.
import lightTheme from "../styles/lightTheme.css?raw";
import previewStyle from "../styles/preview.css?raw";
import { escapeHtml } from "../preview/escapeHtml";
import { renderDocument, shownBlocksOf } from "../preview/previewDocument";
import { exportMediaPlace } from "./exportMedia";

export interface ExportRequest {
  text: string;
  // The document's file, "" for none; its name as the window shows it.
  documentPath: string;
  documentName: string;
  // Where the export goes: its local addresses are written for that place.
  exportPath: string;
}

// The page around the article: the preview pane's padding and ground on screen, the paper's
// own margins in print.
const pageStyle = `
body {
  margin: 0;
  padding: 18px;
  background: var(--bg);
}

@media print {
  :root,
  body {
    padding: 0;
    background: none;
  }

  .markdown {
    max-width: none;
  }

  .markdown pre {
    white-space: pre-wrap;
  }
}
`;

export const exportStyle = `${lightTheme}\n${previewStyle}${pageStyle}`;

const firstHeading = /<h[1-6][^>]*>([\s\S]*?)<\/h[1-6]>/;

// The first heading's text, still escaped as the render wrote it, or "" when it has none.
export function titleOf(html: string): string {
  const match = firstHeading.exec(html);
  return match ? match[1].replace(/<[^>]*>/g, "").replace(/\s+/g, " ").trim() : "";
}

// The whole document as the preview renders it, in one standalone file: the style sheet
// inlined, no script, every local picture and video found from where the file goes.
// onProgress hears the share of the text rendered so far, from 0 to 1, after each piece.
export function exportHtml(
  { text, documentPath, documentName, exportPath }: ExportRequest,
  onProgress: (share: number) => void = () => {},
): string {
  let lines = 1;
  for (let at = text.indexOf("\n"); at >= 0; at = text.indexOf("\n", at + 1)) lines += 1;
  const rendered = renderDocument(
    text,
    (piece) => onProgress(piece.length > 0 ? piece[piece.length - 1].start / lines : 0),
    undefined,
    exportMediaPlace(documentPath, exportPath),
  );
  const article = shownBlocksOf(rendered).blocks.join("");
  const title = titleOf(article) || escapeHtml(documentName);
  return (
    `<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n` +
    `<meta name="viewport" content="width=device-width, initial-scale=1">\n` +
    `<title>${title}</title>\n<style>\n${exportStyle}</style>\n</head>\n` +
    `<body>\n<article class="markdown">\n${article}</article>\n</body>\n</html>\n`
  );
}
