import type { PreviewRequest, PreviewResult } from "./previewMessages";
import { renderPreview } from "./renderPreview";
import { topLevelBlocks } from "./topLevelBlocks";

// The part of a worker the renderer uses, so that tests can stand in for one.
export interface PreviewWorker {
  onmessage: ((event: MessageEvent<PreviewResult>) => void) | null;
  onerror: ((event: ErrorEvent) => void) | null;
  postMessage(request: PreviewRequest): void;
  terminate(): void;
}

export interface PreviewRenderer {
  // Asks for the preview of text; only the latest text asked for is ever shown.
  request(text: string): void;
  dispose(): void;
}

export function renderBlocks(text: string): string[] {
  return topLevelBlocks(renderPreview(text));
}

export function startPreviewWorker(): PreviewWorker {
  return new Worker(new URL("./previewWorker.ts", import.meta.url), { type: "module" });
}

// One render at a time in the worker: texts asked for meanwhile replace each other, and
// only the newest is sent when the worker is free, so the preview never works through a
// backlog of old texts. A result for a text that is no longer the newest is dropped.
// The worker ends once the preview has been idle for idleLifetimeMs: its heap keeps the
// memory of the renders it made (tens of megabytes for a long document) until it ends,
// while starting a new one costs a compile, too much to pay on every key.
// Where the worker cannot run, rendering falls back to the page's own thread.
export function createPreviewRenderer(
  show: (blocks: string[]) => void,
  startWorker: () => PreviewWorker = startPreviewWorker,
  idleLifetimeMs = 2000,
): PreviewRenderer {
  let worker: PreviewWorker | undefined;
  let retireTimer: ReturnType<typeof setTimeout> | undefined;
  let workerFailed = false;
  let sentId = 0;
  let busy = false;
  let waiting: string | undefined;
  let latest = "";
  let disposed = false;

  const retireWorker = () => {
    clearTimeout(retireTimer);
    worker?.terminate();
    worker = undefined;
  };

  const renderInline = (text: string) => {
    retireWorker();
    show(renderBlocks(text));
  };

  const onResult = ({ data }: MessageEvent<PreviewResult>) => {
    if (disposed || data.id !== sentId) return;
    busy = false;
    if (waiting === undefined) {
      retireTimer = setTimeout(retireWorker, idleLifetimeMs);
      return show(data.blocks);
    }
    const text = waiting;
    waiting = undefined;
    send(text);
  };

  const onFailure = () => {
    if (disposed) return;
    busy = false;
    waiting = undefined;
    workerFailed = true;
    renderInline(latest);
  };

  const workerToUse = () => {
    if (!worker && !workerFailed) {
      try {
        worker = startWorker();
        worker.onmessage = onResult;
        worker.onerror = onFailure;
      } catch {
        workerFailed = true;
      }
    }
    return worker;
  };

  function send(text: string) {
    clearTimeout(retireTimer);
    const target = workerToUse();
    if (!target) return renderInline(text);
    sentId += 1;
    busy = true;
    target.postMessage({ id: sentId, text });
  }

  return {
    request(text) {
      latest = text;
      if (busy) waiting = text;
      else send(text);
    },
    dispose() {
      disposed = true;
      retireWorker();
    },
  };
}
