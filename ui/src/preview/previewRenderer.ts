import { applySplice } from "./blockSplice";
import type { MediaPlace } from "./mediaAddress";
import { firstPiece, renderDocument, renderEdit, shownBlocksOf, shownLinesOf, type PreviewDocument } from "./previewDocument";
import type { PreviewRequest, PreviewResult } from "./previewMessages";
import { renderPreview } from "./renderPreview";
import { longFromLength, type RenderWorker } from "./renderWorker";
import { spliceInPlace } from "./spliceInPlace";
import { composeEdits, editBetween, type TextEdit } from "../text/textEdit";
import { topLevelBlocks } from "./topLevelBlocks";
import { afterNextFrame } from "../timing/afterNextFrame";

export type PreviewWorker = RenderWorker<PreviewRequest, PreviewResult>;

export interface PreviewRenderer {
  // Asks for the preview of text; only the latest text asked for is ever shown. edit, when
  // the caller knows it, is the change from the text asked for before; without it the
  // renderer finds the change itself, by comparing the two texts.
  request(text: string, edit?: TextEdit): void;
  // Where local pictures and videos load from from now on; the latest text is rendered
  // anew with it, so that their addresses follow the document's folder.
  setMedia(media: MediaPlace | undefined): void;
  dispose(): void;
}

export function renderBlocks(text: string, media?: MediaPlace): string[] {
  return topLevelBlocks(renderPreview(text, media));
}

// A long text that replaces most of the text before it is a document opened (or pasted
// over): it goes to the worker whole, its top first.
const replacesMost = (text: string, edit: TextEdit) => edit.toB - edit.from > text.length / 2;

export function startPreviewWorker(): PreviewWorker {
  return new Worker(new URL("./previewWorker.ts", import.meta.url), { type: "module" });
}

export interface PreviewRendererOptions {
  startWorker?: () => PreviewWorker;
  // The text whose preview is shown before the first request, rendered by the caller.
  shownText?: string;
  // Where local pictures and videos load from, until setMedia says otherwise.
  media?: MediaPlace;
}

// The page keeps the document last rendered as its blocks, and an edit re-renders on the
// page's thread only the blocks it touched: a millisecond or two, and no message to a
// worker and back for each key. A whole render of a long text (opened, or an edit whose
// reach cannot be bounded) runs in a worker, which hands the document back and ends: its
// heap would keep the memory of the render until it ends. Texts asked for meanwhile replace
// each other, and only the newest is rendered when the worker is done, so the preview never
// works through a backlog of old texts; a text that is no longer the newest is not shown.
// Where the worker cannot run, whole renders fall back to the page's own thread.
// show gets the blocks to show and the source line each block starts on.
export function createPreviewRenderer(
  show: (blocks: readonly string[], lines: readonly number[]) => void,
  { startWorker = startPreviewWorker, shownText, media: firstMedia }: PreviewRendererOptions = {},
): PreviewRenderer {
  let worker: PreviewWorker | undefined;
  let workerFailed = false;
  let sentId = 0;
  let busy = false;
  let disposed = false;
  let blocks: readonly string[] = [];
  // The line each shown block starts on: the held document's own list once it is whole, which
  // its edits change in place along with the blocks.
  let lines: readonly number[] = [];
  // The text last rendered or sent to a worker; the newest text asked for, and its change
  // from the text last rendered when callers told it.
  let sentText = shownText;
  let latest = shownText ?? "";
  let waiting = false;
  let changeSinceSent: TextEdit | undefined;
  let changeKnown = true;
  let media = firstMedia;
  // The document whose blocks are shown, once one was rendered whole.
  let held: PreviewDocument | undefined;

  // A document opened goes to the worker once its first screen is drawn.
  let cancelPost: (() => void) | undefined;

  const retireWorker = () => {
    cancelPost?.();
    cancelPost = undefined;
    worker?.terminate();
    worker = undefined;
  };

  const hold = (document: PreviewDocument) => {
    held = document;
    ({ blocks, lines } = shownBlocksOf(document));
  };

  const showHeld = (document: PreviewDocument) => {
    hold(document);
    show(blocks, lines);
  };

  const renderOnPage = (text: string) => {
    sentText = text;
    showHeld(renderDocument(text, undefined, undefined, media));
  };

  const onResult = (from: PreviewWorker, { data }: MessageEvent<PreviewResult>) => {
    if (disposed || from !== worker || data.id !== sentId) return;
    if (!data.done) {
      const { at, removed } = data.splice;
      blocks = applySplice(blocks, data.splice);
      const next = lines.slice();
      spliceInPlace(next, at, Math.min(removed, next.length - at), data.lines);
      lines = next;
      return show(blocks, lines);
    }
    busy = false;
    retireWorker();
    if (!waiting) return showHeld(data.document);
    // The newest text is rendered as an edit of the document, shown with it.
    hold(data.document);
    send();
  };

  const onFailure = () => {
    if (disposed) return;
    busy = false;
    waiting = false;
    workerFailed = true;
    retireWorker();
    renderOnPage(latest);
  };

  const workerToUse = () => {
    if (!worker && !workerFailed) {
      try {
        const started = startWorker();
        started.onmessage = (event) => onResult(started, event);
        started.onerror = onFailure;
        worker = started;
      } catch {
        workerFailed = true;
      }
    }
    return worker;
  };

  const opens = (text: string, edit: TextEdit | undefined) => text.length >= longFromLength && (!edit || replacesMost(text, edit));

  // An edit reads at most this many blocks past itself on the page's thread; one that
  // reaches further (a fence opened above the rest) renders the whole text.
  const editReach = 64;

  // The change from the text last rendered to text: the one callers named where they did,
  // else found by comparing the two texts, a pass over both.
  const changeSince = (text: string) => (sentText === undefined ? undefined : (changeKnown && changeSinceSent) || editBetween(sentText, text));

  function send() {
    waiting = false;
    const text = latest;
    const edit = changeSince(text);
    changeSinceSent = undefined;
    changeKnown = true;
    const opened = opens(text, edit);
    const document = held;
    held = undefined;
    if (document && edit && !opened) {
      const notesBefore = document.notesHtml;
      const splice = renderEdit(document, text, edit, editReach);
      if (splice) {
        held = document;
        sentText = text;
        blocks = applySplice(blocks, splice);
        // The notes follow the blocks, and change where an edit changed a note's text.
        if (document.notesHtml !== notesBefore) {
          const notes = document.notesHtml ? [document.notesHtml] : [];
          blocks = applySplice(blocks, { at: document.blockHtml.length, removed: notesBefore ? 1 : 0, added: notes });
        }
        lines = shownLinesOf(document);
        return show(blocks, lines);
      }
    }
    const target = text.length >= longFromLength ? workerToUse() : undefined;
    if (!target) return renderOnPage(text);
    sentText = text;
    sentId += 1;
    busy = true;
    const request: PreviewRequest = { id: sentId, text, screenFirst: !edit || replacesMost(text, edit), media };
    if (opened) {
      // Its first screen is rendered here and shown at once; the worker gets the text
      // once that is on the screen, since it competes with the page for the processor
      // until it has rendered the rest. The web view puts a frame on the screen after
      // the frame's own callbacks, so that takes the frame after it too.
      const first = firstPiece(text, media);
      blocks = first.map((block) => block.html);
      lines = first.map((block) => block.start);
      show(blocks, lines);
      cancelPost = afterNextFrame(() => {
        cancelPost = undefined;
        target.postMessage(request);
      }, 2);
    } else {
      target.postMessage(request);
    }
  }

  return {
    request(text, edit) {
      if (edit && changeKnown) {
        changeSinceSent = changeSinceSent ? composeEdits(changeSinceSent, edit, latest.length) : edit;
      } else {
        changeKnown = false;
      }
      latest = text;
      // A document opened while the worker renders the one before does not wait for it.
      if (busy && text.length >= longFromLength && opens(text, changeSince(text))) {
        retireWorker();
        busy = false;
      }
      if (busy) waiting = true;
      else send();
    },
    setMedia(next) {
      media = next;
      held = undefined;
      // No edit carries over a change of place: the whole text goes again.
      sentText = undefined;
      changeSinceSent = undefined;
      changeKnown = true;
      if (busy) waiting = true;
      else send();
    },
    dispose() {
      disposed = true;
      retireWorker();
    },
  };
}
