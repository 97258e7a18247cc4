import type { Text } from "@codemirror/state";
import { memo, useEffect, useState } from "react";
import type { EditorHolder } from "../editor/editorHolder";
import { afterNextFrame } from "../timing/afterNextFrame";
import { useThrottled } from "../timing/useThrottled";
import { editorTextStats, readingTime, statsOf, statsText, type TextStats } from "../text/documentStats";

interface Props {
  dirty: boolean;
  content: Text;
  notice: string;
  // Where the selection is read from, to count it while one is made.
  editor?: EditorHolder;
}

// While keys keep coming the count follows them this often, in frames of its own (see
// useThrottled). Counting costs what changed since the last count, not the document's length.
const countIntervalMs = 400;

// The counts of the editor's selection while one is made, followed as the page's selection
// changes: the editor draws its selection as the page's own.
function useSelectionStats(editor: EditorHolder | undefined, content: Text): TextStats | undefined {
  const [stats, setStats] = useState<TextStats>();
  useEffect(() => {
    if (!editor) return;
    let cancel: (() => void) | undefined;
    const count = () => {
      cancel = undefined;
      const state = editor.current;
      const { from, to } = state.selection.main;
      if (from === to) return setStats(undefined);
      setStats(from === 0 && to === state.doc.length ? editorTextStats(state.doc) : statsOf(state.sliceDoc(from, to)));
    };
    // The editor takes the new selection in its own handler of the same event.
    const follow = () => {
      cancel ??= afterNextFrame(count);
    };
    follow();
    document.addEventListener("selectionchange", follow);
    return () => {
      document.removeEventListener("selectionchange", follow);
      cancel?.();
    };
  }, [editor, content]);
  return stats;
}

function details({ characters, words }: TextStats): string {
  return `${characters} characters, ${readingTime(words)}`;
}

export const StatusBar = memo(function StatusBar({ dirty, content, notice, editor }: Props) {
  const followed = useThrottled(content, countIntervalMs);
  const stats = editorTextStats(followed);
  const selection = useSelectionStats(editor, followed);
  return (
    // A polite live region: a screen reader tells "Saved" and each notice as they come, but
    // not the counts, which follow every key and are turned off inside it.
    <footer className="statusbar" role="status">
      <span>{dirty ? "Unsaved changes" : "Saved"}</span>
      <span className="stats" title={details(stats)} aria-live="off">
        {statsText(stats)}
      </span>
      {selection && (
        <span className="selectionStats" title={details(selection)} aria-live="off">
          {selection.words} words selected
        </span>
      )}
      {notice && <span className="notice">{notice}</span>}
    </footer>
  );
});
