import { useEffect, useLayoutEffect, useMemo, useRef } from "react";
import { keepWrittenAddressesOnCopy } from "./copyWrittenAddresses";
import { followLinks, type LinkCommands } from "./followLinks";
import { headingOfFragment } from "./headingAnchors";
import { localPictures } from "./localPictures";
import type { ShownPreview } from "./shownPreview";
import type { PreviewBlocks } from "./usePreviewHtml";
import { directionByContent } from "./textDirection";
import { WindowedArticle } from "./windowedArticle";

interface Props {
  blocks: PreviewBlocks;
  // Where local media loads from, when the shell serves it.
  mediaBase?: string;
  // Told how to bring a block into view while the article is on the page.
  preview?: ShownPreview;
  // What its links do, and the document's file they are relative to ("" for none).
  links?: LinkCommands;
  documentPath?: string;
}

// The preview's article. Only the blocks near the pane's viewport are on the page, and only
// those that changed are put in anew: on a long document a key changes one paragraph, and
// laying out the whole preview again would hold up typing.
// A local picture shows the file as it is now whenever its block is put in anew and
// whenever the window comes back to the front (as after editing the picture elsewhere).
// Videos are left alone: the web view reads them afresh anyway.
export function PreviewArticle({ blocks, mediaBase, preview, links, documentPath = "" }: Props) {
  const article = useRef<HTMLElement>(null);
  const windowed = useRef<WindowedArticle>(null);
  const pictures = useMemo(() => (mediaBase ? localPictures(mediaBase) : undefined), [mediaBase]);
  useLayoutEffect(() => {
    const shown = new WindowedArticle(article.current!, article.current!.parentElement!, directionByContent);
    windowed.current = shown;
    return () => {
      shown.dispose();
      windowed.current = null;
    };
  }, []);
  useLayoutEffect(() => {
    windowed.current?.show(blocks, pictures?.adopt);
  }, [blocks, pictures]);
  useLayoutEffect(() => {
    if (!preview) return;
    preview.setReveal((block) => windowed.current?.reveal(block));
    return () => preview.setReveal(undefined);
  }, [preview]);

  // Read at each click, so that a link follows the document shown now.
  const linkContext = useRef({ links, documentPath, preview });
  linkContext.current = { links, documentPath, preview };
  useEffect(
    () =>
      followLinks(article.current!, () => {
        const { links: commands, documentPath: path, preview: shown } = linkContext.current;
        return {
          documentPath: path,
          openDocument: (target) => commands?.openDocument(target),
          openFile: (target) => commands?.openFile(target),
          notice: (text) => commands?.notice(text),
          showAnchor: (fragment) => {
            // A bare "#" is the document's top.
            const heading = fragment === "" ? { block: 0 } : shown && headingOfFragment(shown.headings(), fragment);
            if (heading) windowed.current?.reveal(heading.block);
            else commands?.notice(`No heading in this document is called "${fragment}"`);
          },
        };
      }),
    [],
  );

  useEffect(() => (mediaBase ? keepWrittenAddressesOnCopy(article.current!, mediaBase) : undefined), [mediaBase]);

  useEffect(() => {
    if (!pictures) return;
    const refreshAll = () => {
      if (article.current) pictures.refreshAll(article.current);
    };
    window.addEventListener("focus", refreshAll);
    return () => window.removeEventListener("focus", refreshAll);
  }, [pictures]);

  // markdown-it runs with raw HTML off, so this markup holds only what it wrote.
  return <article className="markdown" ref={article} />;
}
