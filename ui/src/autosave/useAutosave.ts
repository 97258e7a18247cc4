import type { Text } from "@codemirror/state";
import { useEffect, useRef, type Dispatch } from "react";
import "../backend/bridgeGlobals";
import { callBackend } from "../backend/callBackend";
import { failureText } from "../backend/failureText";
import type { WriteQueue } from "../files/writeQueue";
import { toFileText } from "../text/lineBreaks";
import type { SessionAction, SessionDocument } from "../session/sessionReducer";
import { writeDraft } from "./draft";
import type { StartupState } from "../startup/startupState";

export const autosaveDelay = 1400;

interface PendingAutosave {
  timer: ReturnType<typeof setTimeout>;
  run: () => Promise<void>;
}

function mayWriteDraft(startup: StartupState, id: number, name: string, content: Text): boolean {
  if (startup.phase === "pending") return false;
  if (startup.phase === "failed") {
    const { kept } = startup;
    return !(kept.id === id && kept.name === name && kept.content.eq(content));
  }
  return true;
}

// Writes a document with a file back to it, and keeps a document without one as a local
// draft, autosaveDelay after the last change.
export function useAutosave(
  document: SessionDocument,
  dirty: boolean,
  startup: StartupState,
  dispatch: Dispatch<SessionAction>,
  writes: WriteQueue,
): void {
  const pending = useRef<PendingAutosave | undefined>(undefined);
  const { id, name, path, content, lineBreak, autosaveOff } = document;

  useEffect(() => {
    let run: () => Promise<void>;
    if (path) {
      if (!dirty || autosaveOff) return;
      run = async () => {
        try {
          // Made a whole text when written, not on every key: that is a pass over the
          // whole document.
          const fileText = toFileText(content.toString(), lineBreak);
          const record = await writes.run(() => callBackend((backend) => backend.SaveMarkdown(path, fileText)));
          dispatch({ type: "autosaved", record, documentId: id, path, written: content });
        } catch (failure) {
          dispatch({ type: "notice", text: `Autosave failed: ${failureText(failure)}` });
        }
      };
    } else {
      if (!mayWriteDraft(startup, id, name, content)) return;
      run = async () => {
        try {
          writeDraft(name, toFileText(content.toString(), lineBreak));
          dispatch({ type: "notice", text: "Draft autosaved locally" });
        } catch (failure) {
          dispatch({
            type: "notice",
            text: `Draft autosave failed: ${failureText(failure)}. Save the document to a file to keep it`,
          });
        }
      };
    }
    const timer = setTimeout(() => {
      pending.current = undefined;
      void run();
    }, autosaveDelay);
    pending.current = { timer, run };
    return () => {
      clearTimeout(timer);
      if (pending.current?.timer === timer) pending.current = undefined;
    };
  }, [id, name, path, content, lineBreak, autosaveOff, dirty, startup, dispatch, writes]);

  // The desktop shell calls this when the window is asked to close and waits a moment
  // for it: what would have been autosaved is written now.
  useEffect(() => {
    window.quillionBeforeClose = async () => {
      const due = pending.current;
      if (!due) return writes.idle();
      clearTimeout(due.timer);
      pending.current = undefined;
      await due.run();
    };
    return () => {
      delete window.quillionBeforeClose;
    };
  }, [writes]);
}
