import type { RefObject } from "react";
import { PreviewArticle } from "../preview/PreviewArticle";
import type { PreviewBlocks } from "../preview/usePreviewHtml";
import type { ViewMode } from "./ViewModeSwitch";

interface Props {
  viewMode: ViewMode;
  content: string;
  previewHtml: PreviewBlocks;
  editorRef: RefObject<HTMLTextAreaElement | null>;
  onContentChange(content: string): void;
}

export function Panes({ viewMode, content, previewHtml, editorRef, onContentChange }: Props) {
  return (
    <div className={`panes ${viewMode}`}>
      {viewMode !== "preview" && (
        <section className="editorPane" aria-label="Markdown editor">
          <textarea
            ref={editorRef}
            spellCheck={true}
            value={content}
            onChange={(event) => onContentChange(event.target.value)}
          />
        </section>
      )}
      {viewMode !== "edit" && (
        <section className="previewPane" aria-label="Markdown preview">
          <PreviewArticle blocks={previewHtml} />
        </section>
      )}
    </div>
  );
}
