// Renders previews off the page's thread, so that a long render never holds up a key. It
// keeps the last document's blocks, so that an edit re-renders only what it touched.
import type { PreviewRequest, PreviewResult } from "./previewMessages";
import { createPreviewService } from "./previewService";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<PreviewRequest>) => void) | null;
  postMessage(result: PreviewResult): void;
};

const handle = createPreviewService((result) => scope.postMessage(result));
scope.onmessage = ({ data }) => handle(data);
