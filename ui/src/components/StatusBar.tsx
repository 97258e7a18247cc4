import { memo, useMemo } from "react";
import { documentStats } from "../session/documentStats";

interface Props {
  dirty: boolean;
  content: string;
  notice: string;
}

// Counting goes over the whole document, so it runs once per text, not on every render.
export const StatusBar = memo(function StatusBar({ dirty, content, notice }: Props) {
  const stats = useMemo(() => documentStats(content), [content]);
  return (
    <footer className="statusbar">
      <span>{dirty ? "Unsaved changes" : "Saved"}</span>
      <span>{stats}</span>
      {notice && <span className="notice">{notice}</span>}
    </footer>
  );
});
