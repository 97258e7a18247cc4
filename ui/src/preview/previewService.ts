// What the preview worker does with each request, kept apart from the worker itself so
// that tests can run it in process.
import { narrowSplice, type BlockSplice } from "./blockSplice";
import type { MediaPlace } from "./mediaAddress";
import { renderDocument, renderEdit, type PreviewDocument } from "./previewDocument";
import type { PreviewRequest, PreviewResult } from "./previewMessages";

// The blocks of a render that replace all blocks shown before.
const replacingAll = (added: string[]): BlockSplice => ({ at: 0, removed: Infinity, added });

export function createPreviewService(post: (result: PreviewResult) => void): (request: PreviewRequest) => void {
  let document: PreviewDocument | undefined;

  // A document opened or pasted over is shown piece by piece from its top; any other
  // whole render is sent at once, as the change from the blocks shown.
  const renderWhole = (id: number, text: string, screenFirst: boolean, media: MediaPlace | undefined, handBack = false) => {
    const previous = document?.blockHtml;
    if (screenFirst) {
      // Each piece goes once the next is done, so that the last can say it is the last.
      let sent = 0;
      let held: string[] | undefined;
      const postHeld = (done: boolean) => {
        const added = held ?? [];
        const splice = sent === 0 ? replacingAll(added) : { at: sent, removed: 0, added };
        post(done && handBack ? { id, splice, done, document } : { id, splice, done });
        sent += added.length;
      };
      document = renderDocument(
        text,
        (piece) => {
          if (held) postHeld(false);
          held = piece.map((block) => block.html);
        },
        undefined,
        media,
      );
      postHeld(true);
      return;
    }
    document = renderDocument(text, undefined, undefined, media);
    const added = document.blockHtml.slice();
    const splice = previous ? narrowSplice((index) => previous[index], 0, previous.length, added) : replacingAll(added);
    post(handBack ? { id, splice, done: true, document } : { id, splice, done: true });
  };

  return (request) => {
    if ("text" in request) return renderWhole(request.id, request.text, request.screenFirst, request.media, request.handBack);
    if (!document) throw new Error("an edit came before any text");
    const { edit, inserted } = request;
    const text = document.text.slice(0, edit.from) + inserted + document.text.slice(edit.toA);
    // A failed edit leaves the blocks as they were, the change to be found from them.
    const splice = renderEdit(document, text, edit);
    if (!splice) return renderWhole(request.id, text, inserted.length > text.length / 2, document.media);
    post({ id: request.id, splice, done: true });
  };
}
