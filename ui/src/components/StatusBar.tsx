import type { Text } from "@codemirror/state";
import { memo } from "react";
import { useThrottled } from "../timing/useThrottled";
import { editorTextStats } from "../text/documentStats";

interface Props {
  dirty: boolean;
  content: Text;
  notice: string;
}

// While keys keep coming the count follows them this often, in frames of its own (see
// useThrottled). Counting costs what changed since the last count, not the document's length.
const countIntervalMs = 400;

export const StatusBar = memo(function StatusBar({ dirty, content, notice }: Props) {
  const stats = editorTextStats(useThrottled(content, countIntervalMs));
  return (
    <footer className="statusbar">
      <span>{dirty ? "Unsaved changes" : "Saved"}</span>
      <span>{stats}</span>
      {notice && <span className="notice">{notice}</span>}
    </footer>
  );
});
