import { memo } from "react";
import { PreviewArticle } from "../preview/PreviewArticle";
import { usePreviewHtml } from "../preview/usePreviewHtml";

interface Props {
  content: string;
  shown: boolean;
}

// The preview pane and the rendering behind it. The rendering lives here, not in the app,
// so that its deferred render and each finished preview re-render this pane alone rather
// than the whole window, which on a long document costs a key its time. It stays mounted
// while the pane is hidden, so the preview is ready when the pane comes back.
export const PreviewPane = memo(function PreviewPane({ content, shown }: Props) {
  const blocks = usePreviewHtml(content);
  if (!shown) return null;
  return (
    <section className="previewPane" aria-label="Markdown preview">
      <PreviewArticle blocks={blocks} />
    </section>
  );
});
