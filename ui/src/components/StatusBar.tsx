import type { Text } from "@codemirror/state";
import { memo } from "react";
import { editorTextStats } from "../session/documentStats";

interface Props {
  dirty: boolean;
  content: Text;
  notice: string;
}

// The count follows every key: it costs what the key changed, not the document's length.
export const StatusBar = memo(function StatusBar({ dirty, content, notice }: Props) {
  const stats = editorTextStats(content);
  return (
    <footer className="statusbar">
      <span>{dirty ? "Unsaved changes" : "Saved"}</span>
      <span>{stats}</span>
      {notice && <span className="notice">{notice}</span>}
    </footer>
  );
});
