import { useLayoutEffect, useRef } from "react";
import type { PreviewBlocks } from "./usePreviewHtml";
import { WindowedArticle } from "./windowedArticle";

// The preview's article. Only the blocks near the pane's viewport are on the page, and only
// those that changed are put in anew: on a long document a key changes one paragraph, and
// laying out the whole preview again would hold up typing.
export function PreviewArticle({ blocks }: { blocks: PreviewBlocks }) {
  const article = useRef<HTMLElement>(null);
  const windowed = useRef<WindowedArticle>(null);
  useLayoutEffect(() => {
    const shown = new WindowedArticle(article.current!, article.current!.parentElement!);
    windowed.current = shown;
    return () => {
      shown.dispose();
      windowed.current = null;
    };
  }, []);
  useLayoutEffect(() => windowed.current?.show(blocks), [blocks]);
  // markdown-it runs with raw HTML off, so this markup holds only what it wrote.
  return <article className="markdown" ref={article} />;
}
