import { exportHtml, type ExportRequest } from "./exportHtml";
import type { ExportMessage } from "./exportMessages";
import { longFromLength, type RenderWorker } from "../preview/renderWorker";

export type ExportWorker = RenderWorker<ExportRequest, ExportMessage>;

function startExportWorker(): ExportWorker {
  return new Worker(new URL("./exportWorker.ts", import.meta.url), { type: "module" });
}

// The export's HTML, rendered in a worker when the text is long, so that the window keeps
// answering; onProgress hears the share rendered so far. The worker ends with its render.
export function renderExport(
  request: ExportRequest,
  onProgress: (share: number) => void,
  startWorker: (() => ExportWorker) | undefined = typeof Worker === "undefined" ? undefined : startExportWorker,
): Promise<string> {
  if (!startWorker || request.text.length < longFromLength) {
    return new Promise((resolve) => resolve(exportHtml(request, onProgress)));
  }
  return new Promise((resolve, reject) => {
    const worker = startWorker();
    worker.onmessage = ({ data }) => {
      if ("progress" in data) return onProgress(data.progress);
      worker.terminate();
      if ("html" in data) resolve(data.html);
      else reject(data.failure);
    };
    worker.onerror = (event) => {
      worker.terminate();
      reject(`the export could not be rendered: ${event.message || "its worker stopped"}`);
    };
    worker.postMessage(request);
  });
}
