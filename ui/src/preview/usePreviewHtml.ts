import { useDeferredValue, useEffect, useMemo, useRef, useState } from "react";
import type { MediaPlace } from "./mediaAddress";
import { createPreviewRenderer, renderBlocks, type PreviewRenderer } from "./previewRenderer";

// The preview's HTML cut into its top-level blocks (joined, they are the whole HTML).
export type PreviewBlocks = readonly string[];

// Renders behind input: typing re-renders with the previous text first, and the preview
// follows a deferred copy of the text. Where workers exist a long text's whole render runs
// in one, since a render started on the page's thread cannot be interrupted by a key; an
// edit re-renders only the blocks it touched, on the page's thread.
// media: where local pictures and videos load from; a new place renders the text anew.
export const usePreviewHtml = typeof Worker === "undefined" ? useInlinePreview : useWorkerPreview;

function useInlinePreview(content: string, media?: MediaPlace): PreviewBlocks {
  const deferredContent = useDeferredValue(content);
  return useMemo(() => renderBlocks(deferredContent, media), [deferredContent, media]);
}

function useWorkerPreview(content: string, media?: MediaPlace): PreviewBlocks {
  const deferredContent = useDeferredValue(content);
  // The first text is shown at once; the renderer takes every later one.
  const [first] = useState(() => ({ content, media }));
  const [blocks, setBlocks] = useState<PreviewBlocks>(() => renderBlocks(first.content, first.media));
  const renderer = useRef<PreviewRenderer>(null);

  useEffect(() => {
    const created = createPreviewRenderer(setBlocks, { shownText: first.content, media: first.media });
    renderer.current = created;
    return () => created.dispose();
  }, [first]);

  const requestedMedia = useRef(first.media);
  useEffect(() => {
    if (requestedMedia.current === media) return;
    requestedMedia.current = media;
    renderer.current?.setMedia(media);
  }, [media]);

  const requested = useRef(first.content);
  useEffect(() => {
    if (requested.current === deferredContent) return;
    requested.current = deferredContent;
    renderer.current?.request(deferredContent);
  }, [deferredContent]);

  return blocks;
}
