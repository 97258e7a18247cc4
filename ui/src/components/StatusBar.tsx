import type { Text } from "@codemirror/state";
import { memo, useDeferredValue, useMemo } from "react";
import { documentStats } from "../session/documentStats";

interface Props {
  dirty: boolean;
  content: Text;
  notice: string;
}

// Counting goes over the whole document, so it follows a deferred copy of the text, as the
// preview does: a key is shown first and counted when the page has time.
export const StatusBar = memo(function StatusBar({ dirty, content, notice }: Props) {
  const counted = useDeferredValue(content);
  const stats = useMemo(() => documentStats(counted.toString()), [counted]);
  return (
    <footer className="statusbar">
      <span>{dirty ? "Unsaved changes" : "Saved"}</span>
      <span>{stats}</span>
      {notice && <span className="notice">{notice}</span>}
    </footer>
  );
});
