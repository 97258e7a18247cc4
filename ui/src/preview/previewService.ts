// What the preview worker does with each request, kept apart from the worker itself so
// that tests can run it in process.
import type { PreviewRequest, PreviewResult } from "./previewMessages";
import { renderDocument } from "./previewDocument";

export function createPreviewService(post: (result: PreviewResult) => void): (request: PreviewRequest) => void {
  return ({ id, text, screenFirst, media }) => {
    let sent = 0;
    const onPiece = screenFirst
      ? (piece: { html: string; start: number }[]) => {
          const added = piece.map((block) => block.html);
          const lines = piece.map((block) => block.start);
          const splice = sent === 0 ? { at: 0, removed: Infinity, added } : { at: sent, removed: 0, added };
          post({ id, done: false, splice, lines });
          sent += added.length;
        }
      : undefined;
    const document = renderDocument(text, onPiece, undefined, media);
    post({ id, done: true, document });
  };
}
