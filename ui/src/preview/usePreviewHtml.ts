import { useDeferredValue, useMemo } from "react";
import { renderPreview } from "./renderPreview";

// Renders behind input: typing re-renders with the previous text first, and the preview
// follows in a low-priority render that newer input may interrupt.
export function usePreviewHtml(content: string): string {
  const deferredContent = useDeferredValue(content);
  return useMemo(() => renderPreview(deferredContent), [deferredContent]);
}
