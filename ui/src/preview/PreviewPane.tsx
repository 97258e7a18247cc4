import type { Text } from "@codemirror/state";
import { memo, useDeferredValue, useEffect, useMemo, useRef, useState } from "react";
import { mediaBase } from "../backend/bridgeGlobals";
import { typedInBurst } from "../editor/typingBursts";
import { documentFolder, type MediaPlace } from "./mediaAddress";
import type { LinkCommands } from "./followLinks";
import { PreviewArticle } from "./PreviewArticle";
import type { ShownPreview } from "./shownPreview";
import { usePreviewHtml } from "./usePreviewHtml";
import { useThrottled } from "../timing/useThrottled";

interface Props {
  content: Text;
  shown: boolean;
  // Whether the editor is on screen beside it, taking keys.
  besideEditor: boolean;
  // The document's file, "" for none: its folder is where relative pictures are found.
  documentPath: string;
  // Where each rendering goes for the heading list, which wants the current text's blocks
  // (wanted) even while the pane is hidden.
  preview: ShownPreview;
  wanted: boolean;
  // What the preview's links to other files do.
  links?: LinkCommands;
}

// Beside the editor the preview follows a key on its own at most once a frame and in a frame
// after the key's own (see useThrottled), so that the key reaches the screen first. Keys typed
// in a burst are followed in the key's own render instead, so that one frame draws both: a
// software-drawn window spends more on a second frame than the preview's part of the first
// costs the key. Following keys less often would save as much but leave the preview behind.
export const previewIntervalMs = 16;

// The preview pane and the rendering behind it. The rendering lives here, not in the app,
// so that its deferred render and each finished preview re-render this pane alone rather
// than the whole window, which on a long document costs a key its time. It stays mounted
// while the pane is hidden, so the preview is ready when the pane comes back.
export const PreviewPane = memo(function PreviewPane({ content, shown, besideEditor, documentPath, preview, wanted, links }: Props) {
  const media = useMediaPlace(documentPath);
  // A pane shown again catches up at once.
  const wasShown = useRef(shown);
  useEffect(() => {
    wasShown.current = shown;
  });
  const typing = besideEditor && wasShown.current;
  const text = useTextWhileShown(content, shown || wanted);
  const withKey = typing && typedInBurst(text);
  const followed = useThrottled(text, typing ? previewIntervalMs : 0);
  const deferred = useDeferredValue(followed);
  const blocks = usePreviewHtml(withKey ? text : deferred, media, preview);
  if (!shown) return null;
  return (
    // In the tab order, so that arrow and page keys scroll it even when it has no link.
    <section className="previewPane" aria-label="Markdown preview" tabIndex={0} spellCheck={false}>
      <PreviewArticle blocks={blocks} mediaBase={media?.base} preview={preview} links={links} documentPath={documentPath} />
    </section>
  );
});

// The text to render: the editor's while the pane is shown, and the last one shown while it
// is hidden, so that typing in the editor alone renders nothing nobody sees.
function useTextWhileShown(content: Text, shown: boolean): Text {
  const [lastShown, setLastShown] = useState(content);
  if (shown && lastShown !== content) setLastShown(content);
  return shown ? content : lastShown;
}

// Where the document's local pictures load from; a new value only when the folder changes,
// so that saving in the same folder renders nothing anew.
function useMediaPlace(documentPath: string): MediaPlace | undefined {
  const base = mediaBase();
  const folder = documentFolder(documentPath);
  return useMemo(() => (base ? { base, folder } : undefined), [base, folder]);
}
