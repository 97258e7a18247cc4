import { useEffect, useMemo, useRef, type Dispatch, type RefObject } from "react";
import "../../backend/bridgeGlobals";
import { callBackend } from "../../backend/callBackend";
import { failureText } from "../../backend/failureText";
import type { EditorHolder } from "../../editor/editorHolder";
import type { WriteQueue } from "../writeQueue";
import { isDirty, type DocumentAction, type DocumentState } from "../../documentState/documentState";
import { toEditorText } from "../../text/lineBreaks";
import { outsideChangeBefore } from "./outsideChangeBefore";
import type { OwnWrites } from "../ownWrites";

// Changes another program makes to the document's file: the back end watches the file and
// says "document:changed"; coming back to the window looks as well. A document without
// unsaved edits is read again at once; one with edits stops being autosaved over the file.
export function useOutsideChanges(
  path: string,
  session: RefObject<DocumentState>,
  dispatch: Dispatch<DocumentAction>,
  editor: EditorHolder,
  writes: WriteQueue,
  ownWrites: OwnWrites,
): void {
  // One after another: the back end answers calls in any order, and the last path asked
  // for must be the one watched.
  const watching = useRef<Promise<unknown>>(Promise.resolve());
  useEffect(() => {
    // A file that cannot be watched is still looked at before each autosave.
    watching.current = watching.current.then(() => callBackend((backend) => backend.WatchMarkdownPath(path)).catch(() => null));
  }, [path]);

  const check = useMemo(
    () => async () => {
      const { document } = session.current;
      const { id, path, version } = document;
      if (!path || !version) return;
      let change;
      try {
        // Queued behind the page's own writes, so that their versions are known by then.
        change = await writes.run(() => outsideChangeBefore(path, version, ownWrites));
      } catch {
        return;  // looked at again before the next write
      }
      if (!change) return;
      const before = session.current;
      if (before.document.id !== id) return;
      if (change === "gone" || isDirty(before)) {
        if (before.document.outsideChange !== change) dispatch({ type: "outsideChange", documentId: id, change });
        return;
      }
      let record;
      try {
        record = await callBackend((backend) => backend.OpenMarkdownPath(path));
      } catch (failure) {
        dispatch({ type: "notice", text: failureText(failure) });
        return;
      }
      const now = session.current;
      if (now.document.id !== id) return;
      if (isDirty(now)) {
        dispatch({ type: "outsideChange", documentId: id, change: "changed" });
        return;
      }
      const written = editor.replaceKeepingPlace(toEditorText(record.content ?? ""));
      dispatch({ type: "reloaded", record, documentId: id, written });
    },
    [session, dispatch, editor, writes, ownWrites],
  );

  useEffect(() => {
    const events = window.bridgeEvents;
    if (typeof events?.subscribe !== "function") return;
    return events.subscribe("document:changed", (changedPath) => {
      if (changedPath === session.current.document.path) void check();
    });
  }, [session, check]);

  useEffect(() => {
    const onFocus = () => void check();
    window.addEventListener("focus", onFocus);
    return () => window.removeEventListener("focus", onFocus);
  }, [check]);
}
