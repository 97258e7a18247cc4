import { useLayoutEffect, useRef } from "react";
import type { EditorHolder } from "./editorHolder";

interface Props {
  editor: EditorHolder;
}

// Each time the pane is shown it holds a fresh view of the editor's state; React renders
// the section only and leaves what the view puts in it alone.
export function EditorPane({ editor }: Props) {
  const pane = useRef<HTMLElement>(null);
  useLayoutEffect(() => {
    editor.attach(pane.current!);
    return () => editor.detach();
  }, [editor]);
  return <section ref={pane} className="editorPane" aria-label="Markdown editor" />;
}
