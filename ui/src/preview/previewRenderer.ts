import { applySplice } from "./blockSplice";
import type { MediaPlace } from "./mediaAddress";
import { firstPieceHtml, renderEdit, type PreviewDocument } from "./previewDocument";
import type { PreviewRequest, PreviewResult } from "./previewMessages";
import { renderPreview } from "./renderPreview";
import { composeEdits, editBetween, type TextEdit } from "./textEdit";
import { topLevelBlocks } from "./topLevelBlocks";
import { afterNextFrame } from "../timing/afterNextFrame";

// The part of a worker the renderer uses, so that tests can stand in for one.
export interface PreviewWorker {
  onmessage: ((event: MessageEvent<PreviewResult>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  postMessage(request: PreviewRequest): void;
  terminate(): void;
}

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

const openedFromLength = 20_000;
const replacesMost = (text: string, edit: TextEdit) => edit.toB - edit.from > text.length / 2;

export function startPreviewWorker(): PreviewWorker {
  return new Worker(new URL("./previewWorker.ts", import.meta.url), { type: "module" });
}

export interface PreviewRendererOptions {
  startWorker?: () => PreviewWorker;
  // How long an idle worker lives.
  idleLifetimeMs?: number;
  // From this length on, a whole render's blocks come back to the page, which renders the
  // edits after it itself: they spare the next key a whole render.
  holdFromLength?: number;
  // The text whose preview is shown before the first request, rendered by the caller.
  shownText?: string;
  // Where local pictures and videos load from, until setMedia says otherwise.
  media?: MediaPlace;
}

// One request at a time in the worker: texts asked for meanwhile replace each other, and
// only the newest is sent when the worker is free, as its edit from the text sent before,
// so the preview never works through a backlog of old texts. The worker answers with the
// blocks that changed; a text that is no longer the newest is not shown.
// The worker ends once the preview has been idle for idleLifetimeMs, or at once when it
// handed a long document's blocks back: its heap keeps the memory of the renders it made
// until it ends, and a new one renders a short text quickly. Where the worker cannot run,
// rendering falls back to the page's own thread.
export function createPreviewRenderer(
  show: (blocks: readonly string[]) => void,
  { startWorker = startPreviewWorker, idleLifetimeMs = 2000, holdFromLength = 200_000, shownText, media: firstMedia }: PreviewRendererOptions = {},
): PreviewRenderer {
  let worker: PreviewWorker | undefined;
  let retireTimer: ReturnType<typeof setTimeout> | undefined;
  let workerFailed = false;
  let sentId = 0;
  let busy = false;
  let disposed = false;
  let blocks: readonly string[] = [];
  // The text the worker holds, once it has one; the text last sent to any worker; the
  // newest text asked for, and its change from the text last sent when callers told it.
  let workerText: string | undefined;
  let sentText = shownText;
  let latest = shownText ?? "";
  let waiting = false;
  let changeSinceSent: TextEdit | undefined;
  let changeKnown = true;
  let media = firstMedia;
  // A long document's blocks, handed back by the worker after a whole render: an edit then
  // re-renders the blocks it touched on the page's thread, a millisecond or two, and no
  // worker stays alive holding them. A worker's heap alone costs the page some 70 MB.
  let held: PreviewDocument | undefined;

  // A document opened goes to the worker once its first screen is drawn.
  let cancelPost: (() => void) | undefined;

  const retireWorker = () => {
    cancelPost?.();
    cancelPost = undefined;
    clearTimeout(retireTimer);
    worker?.terminate();
    worker = undefined;
    workerText = undefined;
  };

  const renderInline = (text: string) => {
    retireWorker();
    blocks = renderBlocks(text, media);
    show(blocks);
  };

  const onResult = (from: PreviewWorker, { data }: MessageEvent<PreviewResult>) => {
    if (disposed || from !== worker || data.id !== sentId) return;
    blocks = applySplice(blocks, data.splice);
    if (!data.done) return show(blocks);
    busy = false;
    if (data.document) {
      held = data.document;
      retireWorker();
    }
    if (waiting) return send();
    if (worker) retireTimer = setTimeout(retireWorker, idleLifetimeMs);
    show(blocks);
  };

  const onFailure = () => {
    if (disposed) return;
    busy = false;
    waiting = false;
    workerFailed = true;
    renderInline(latest);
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

  // A long text that replaces most of the text last sent is a document opened (or pasted
  // over): it goes whole, its top first. A shorter one renders in a few milliseconds anyway.
  const opens = (text: string, edit: TextEdit | undefined) => text.length >= openedFromLength && (!edit || replacesMost(text, edit));

  // On the page's thread an edit reads at most this many blocks past itself; one that
  // reaches further (a fence opened above the rest) goes to a worker.
  const heldReach = 64;

  // An edit of the long document held here, rendered on the page's thread; false when its
  // reach cannot be bounded, and the whole text must be rendered.
  function renderHeld(text: string, edit: TextEdit | undefined): boolean {
    const document = held;
    if (!document || !edit) return false;
    const splice = renderEdit(document, text, edit, heldReach);
    if (!splice) return false;
    sentText = text;
    blocks = applySplice(blocks, splice);
    show(blocks);
    return true;
  }

  function send() {
    clearTimeout(retireTimer);
    waiting = false;
    const text = latest;
    const edit = sentText === undefined ? undefined : (changeKnown && changeSinceSent) || editBetween(sentText, text);
    changeSinceSent = undefined;
    changeKnown = true;
    const opened = opens(text, edit);
    if (held) {
      if (!opened && renderHeld(text, edit)) return;
      held = undefined;
    }
    const target = workerToUse();
    if (!target) return renderInline(text);
    sentText = text;
    sentId += 1;
    busy = true;
    if (workerText !== undefined && edit && !opened) {
      target.postMessage({ id: sentId, edit, inserted: text.slice(edit.from, edit.toB) });
    } else {
      const screenFirst = !edit || replacesMost(text, edit);
      const request: PreviewRequest = { id: sentId, text, screenFirst, media };
      if (text.length >= holdFromLength) request.handBack = true;
      if (opened) {
        // Its first screen is rendered here and shown at once; the worker gets the text
        // once that is on the screen, since it competes with the page for the processor
        // until it has rendered the rest. The web view puts a frame on the screen after
        // the frame's own callbacks, so that takes the frame after it too.
        blocks = firstPieceHtml(text, media);
        show(blocks);
        cancelPost = afterNextFrame(() => {
          cancelPost = undefined;
          target.postMessage(request);
        }, 2);
      } else {
        target.postMessage(request);
      }
    }
    workerText = text;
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
      if (busy && opens(text, sentText === undefined ? undefined : editBetween(sentText, text))) {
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
