import { useEffect, useLayoutEffect, useRef, type RefObject } from "react";
import { withReloadMark } from "./mediaAddress";
import { replaceChangedBlocks, type ShownBlocks } from "./replaceChangedBlocks";
import type { PreviewBlocks } from "./usePreviewHtml";

interface Props {
  blocks: PreviewBlocks;
  // Where local media loads from, when the shell serves it.
  mediaBase?: string;
}

// The preview's article. Only the blocks that changed are put in anew: on a long document
// a key changes one paragraph, and parsing the whole HTML again would hold up typing.
export function PreviewArticle({ blocks, mediaBase }: Props) {
  const article = useRef<HTMLElement>(null);
  const shown = useRef<ShownBlocks>({ blocks: [], nodes: [] });
  useLayoutEffect(() => {
    if (article.current) shown.current = replaceChangedBlocks(article.current, shown.current, blocks);
  }, [blocks]);
  useReloadLocalPicturesOnFocus(article, mediaBase);
  // markdown-it runs with raw HTML off, so this markup holds only what it wrote.
  return <article className="markdown" ref={article} />;
}

// A picture edited in another program shows its new content when the user comes back to
// the window, though the block holding it did not change. Videos are left alone: loading
// one anew would stop it playing.
function useReloadLocalPicturesOnFocus(article: RefObject<HTMLElement | null>, mediaBase: string | undefined) {
  useEffect(() => {
    if (!mediaBase) return;
    let round = 0;
    const reload = () => {
      round += 1;
      for (const picture of article.current?.querySelectorAll("img") ?? []) {
        const source = picture.getAttribute("src") ?? "";
        if (source.startsWith(mediaBase)) picture.setAttribute("src", withReloadMark(source, round));
      }
    };
    window.addEventListener("focus", reload);
    return () => window.removeEventListener("focus", reload);
  }, [article, mediaBase]);
}
