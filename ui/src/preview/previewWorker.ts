// Renders previews off the page's thread, so that a long render never holds up a key.
import { renderPreview } from "./renderPreview";
import { topLevelBlocks } from "./topLevelBlocks";
import type { PreviewRequest, PreviewResult } from "./previewMessages";

const scope = self as unknown as {
  onmessage: ((event: MessageEvent<PreviewRequest>) => void) | null;
  postMessage(result: PreviewResult): void;
};

scope.onmessage = ({ data: { id, text } }) => {
  scope.postMessage({ id, blocks: topLevelBlocks(renderPreview(text)) });
};
