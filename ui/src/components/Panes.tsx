import { useLayoutEffect, type RefObject } from "react";
import { PreviewPane } from "./PreviewPane";
import type { ViewMode } from "./ViewModeSwitch";

interface Props {
  viewMode: ViewMode;
  content: string;
  editorRef: RefObject<HTMLTextAreaElement | null>;
  onContentChange(content: string): void;
}

export function Panes({ viewMode, content, editorRef, onContentChange }: Props) {
  // Not a controlled text area, nor one with a default value: React would rewrite that, the
  // whole text, on every key, which costs more than the key itself on a long document.
  // The text is set only when it differs from what the editor holds (mount, undo, redo,
  // commands, loads).
  useLayoutEffect(() => {
    const editor = editorRef.current;
    if (editor && editor.value !== content) editor.value = content;
  });
  return (
    <div className={`panes ${viewMode}`}>
      {viewMode !== "preview" && (
        <section className="editorPane" aria-label="Markdown editor">
          <textarea
            ref={editorRef}
            spellCheck={true}
            onChange={(event) => onContentChange(event.target.value)}
          />
        </section>
      )}
      <PreviewPane content={content} shown={viewMode !== "edit"} />
    </div>
  );
}
