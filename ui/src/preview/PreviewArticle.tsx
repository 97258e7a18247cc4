import { useEffect, useLayoutEffect, useRef } from "react";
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
// The web view keeps a picture it has shown for as long as its address stays the same,
// whatever the file holds now; so a local picture is read again, under an address made new,
// whenever its block is put in anew and whenever the window comes back to the front (as
// after editing the picture in another program). Videos are left alone: a new address
// would stop one playing, and the web view reads them afresh anyway.
export function PreviewArticle({ blocks, mediaBase }: Props) {
  const article = useRef<HTMLElement>(null);
  const shown = useRef<ShownBlocks>({ blocks: [], nodes: [] });
  const round = useRef(0);
  const mediaBaseRef = useRef(mediaBase);
  mediaBaseRef.current = mediaBase;

  useLayoutEffect(() => {
    if (!article.current) return;
    const base = mediaBaseRef.current;
    const reload = base ? (nodes: readonly Node[]) => reloadLocalPictures(nodes, base, (round.current += 1)) : undefined;
    shown.current = replaceChangedBlocks(article.current, shown.current, blocks, reload);
  }, [blocks]);

  useEffect(() => {
    if (!mediaBase) return;
    const reloadAll = () => {
      if (article.current) reloadLocalPictures([article.current], mediaBase, (round.current += 1));
    };
    window.addEventListener("focus", reloadAll);
    return () => window.removeEventListener("focus", reloadAll);
  }, [mediaBase]);

  // markdown-it runs with raw HTML off, so this markup holds only what it wrote.
  return <article className="markdown" ref={article} />;
}

function reloadLocalPictures(nodes: readonly Node[], mediaBase: string, round: number) {
  for (const node of nodes) {
    if (!(node instanceof Element)) continue;
    const pictures = node.matches("img") ? [node] : node.querySelectorAll("img");
    for (const picture of pictures) {
      const source = picture.getAttribute("src") ?? "";
      if (source.startsWith(mediaBase)) picture.setAttribute("src", withReloadMark(source, round));
    }
  }
}
