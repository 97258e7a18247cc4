import type { Text } from "@codemirror/state";
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { changeBetween, stringOf } from "../editor/textVersions";
import type { MediaPlace } from "./mediaAddress";
import { createPreviewRenderer, renderBlocks, type PreviewRenderer } from "./previewRenderer";

// The preview's HTML cut into its top-level blocks (joined, they are the whole HTML).
export type PreviewBlocks = readonly string[];

// The caller hands over a deferred copy of the editor's text, or, for a key typed in a
// burst, the editor's text itself, so that the key's own render shows its preview. Where
// workers exist a long text's whole render runs in one, since a render started on the
// page's thread cannot be interrupted by a key; an edit re-renders only the blocks it
// touched, on the page's thread. The edit and the text's string are taken from the editor's
// change, so a key costs what it changed, not a pass over the whole document.
// media: where local pictures and videos load from; a new place renders the text anew.
export const usePreviewHtml = typeof Worker === "undefined" ? useInlinePreview : useWorkerPreview;

function useInlinePreview(content: Text, media?: MediaPlace): PreviewBlocks {
  return useMemo(() => renderBlocks(stringOf(content), media), [content, media]);
}

function useWorkerPreview(content: Text, media?: MediaPlace): PreviewBlocks {
  // The first text is shown at once; the renderer takes every later one.
  const [first] = useState(() => ({ content, media }));
  const [blocks, setBlocks] = useState<PreviewBlocks>(() => renderBlocks(stringOf(first.content), first.media));
  const renderer = useRef<PreviewRenderer>(null);

  useLayoutEffect(() => {
    const created = createPreviewRenderer(setBlocks, { shownText: stringOf(first.content), media: first.media });
    renderer.current = created;
    return () => created.dispose();
  }, [first]);

  const requestedMedia = useRef(first.media);
  useEffect(() => {
    if (requestedMedia.current === media) return;
    requestedMedia.current = media;
    renderer.current?.setMedia(media);
  }, [media]);

  // Asked for as the render commits, so that an edit rendered on the page's thread is on
  // the page before the frame is drawn.
  const requested = useRef(first.content);
  useLayoutEffect(() => {
    if (requested.current === content) return;
    const edit = changeBetween(requested.current, content);
    requested.current = content;
    renderer.current?.request(stringOf(content), edit);
  }, [content]);

  return blocks;
}
