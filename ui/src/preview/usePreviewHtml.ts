import type { Text } from "@codemirror/state";
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { changeBetween, stringOf } from "../text/textVersions";
import type { MediaPlace } from "./mediaAddress";
import { renderDocument, shownBlocksOf } from "./previewDocument";
import { createPreviewRenderer, type PreviewRenderer } from "./previewRenderer";
import type { ShownPreview } from "./shownPreview";

// The preview's HTML cut into its top-level blocks (joined, they are the whole HTML).
export type PreviewBlocks = readonly string[];

// The caller hands over a deferred copy of the editor's text, or, for a key typed in a
// burst, the editor's text itself, so that the key's own render shows its preview. Where
// workers exist a long text's whole render runs in one, since a render started on the
// page's thread cannot be interrupted by a key; an edit re-renders only the blocks it
// touched, on the page's thread. The edit and the text's string are taken from the editor's
// change, so a key costs what it changed, not a pass over the whole document.
// media: where local pictures and videos load from; a new place renders the text anew.
// Each rendering, with its blocks' source lines, is also published to shown.
export const usePreviewHtml = typeof Worker === "undefined" ? useInlinePreview : useWorkerPreview;

function useInlinePreview(content: Text, media: MediaPlace | undefined, shown: ShownPreview): PreviewBlocks {
  const shownBlocks = useMemo(() => shownBlocksOf(renderDocument(stringOf(content), undefined, undefined, media)), [content, media]);
  useLayoutEffect(() => shown.publish(shownBlocks.blocks, shownBlocks.lines), [shown, shownBlocks]);
  return shownBlocks.blocks;
}

function useWorkerPreview(content: Text, media: MediaPlace | undefined, shown: ShownPreview): PreviewBlocks {
  // The first text is shown at once; the renderer takes every later one.
  const [first] = useState(() => {
    const { blocks, lines } = shownBlocksOf(renderDocument(stringOf(content), undefined, undefined, media));
    return { content, media, blocks, lines };
  });
  const [blocks, setBlocks] = useState<PreviewBlocks>(first.blocks);
  const renderer = useRef<PreviewRenderer>(null);

  useLayoutEffect(() => {
    shown.publish(first.blocks, first.lines);
    const created = createPreviewRenderer(
      (next, lines) => {
        setBlocks(next);
        shown.publish(next, lines);
      },
      { shownText: stringOf(first.content), media: first.media },
    );
    renderer.current = created;
    return () => created.dispose();
  }, [first, shown]);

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
