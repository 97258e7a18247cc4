// Renders an export off the page's thread, so that a long document's export never freezes
// the window, telling the page how far it got as it goes.
import type { ExportMessage, ExportRequest } from "./exportMessages";
import { exportHtml } from "./exportHtml";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<ExportRequest>) => void) | null;
  postMessage(message: ExportMessage): void;
};

scope.onmessage = ({ data }) => {
  try {
    const html = exportHtml(data, (share) => scope.postMessage({ progress: share }));
    scope.postMessage({ html });
  } catch (failure) {
    scope.postMessage({ failure: failure instanceof Error ? failure.message : String(failure) });
  }
};
