import { useLayoutEffect, useRef } from "react";
import { replaceChangedBlocks, type ShownBlocks } from "./replaceChangedBlocks";
import type { PreviewBlocks } from "./usePreviewHtml";

// The preview's article. Only the blocks that changed are put in anew: on a long document
// a key changes one paragraph, and parsing the whole HTML again would hold up typing.
export function PreviewArticle({ blocks }: { blocks: PreviewBlocks }) {
  const article = useRef<HTMLElement>(null);
  const shown = useRef<ShownBlocks>({ blocks: [], nodes: [] });
  useLayoutEffect(() => {
    if (article.current) shown.current = replaceChangedBlocks(article.current, shown.current, blocks);
  }, [blocks]);
  // markdown-it runs with raw HTML off, so this markup holds only what it wrote.
  return <article className="markdown" ref={article} />;
}
