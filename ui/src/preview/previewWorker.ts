// Renders a long text off the page's thread, so that a long render never holds up a key,
// and hands the document back: the page renders the edits after it itself.
import type { PreviewRequest, PreviewResult } from "./previewMessages";
import { createPreviewService } from "./previewService";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<PreviewRequest>) => void) | null;
  postMessage(result: PreviewResult): void;
};

const handle = createPreviewService((result) => scope.postMessage(result));
scope.onmessage = ({ data }) => handle(data);
