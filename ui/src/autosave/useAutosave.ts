import type { Text } from "@codemirror/state";
import { useEffect, useRef, type Dispatch } from "react";
import "../backend/bridgeGlobals";
import { callBackend } from "../backend/callBackend";
import { failureText } from "../backend/failureText";
import type { WriteQueue } from "../files/writeQueue";
import { isNotSaved } from "../backend/documentRecord";
import { keepUnsavedEdits } from "../closing/keepUnsavedEdits";
import { unsavedAtClose, type AutosaveOutcome } from "../closing/unsavedAtClose";
import type { OwnWrites } from "../outsideChanges/ownWrites";
import { toFileText } from "../text/lineBreaks";
import type { SessionAction, SessionDocument } from "../session/sessionReducer";
import { writeDraft } from "./draft";
import type { StartupState } from "../startup/startupState";

export const autosaveDelay = 1400;

type AutosaveRun = () => Promise<AutosaveOutcome>;

interface PendingAutosave {
  timer: ReturnType<typeof setTimeout>;
  run: AutosaveRun;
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
// draft, autosaveDelay after the last change. A file that another program changed is not
// written over: autosave pauses, and at a close the edits go beside the file.
export function useAutosave(
  document: SessionDocument,
  dirty: boolean,
  startup: StartupState,
  dispatch: Dispatch<SessionAction>,
  writes: WriteQueue,
  ownWrites: OwnWrites,
): void {
  const pending = useRef<PendingAutosave | undefined>(undefined);
  // A run whose timer has fired and whose write is not yet answered.
  const running = useRef<ReturnType<AutosaveRun> | undefined>(undefined);
  // How the latest run ended: a close tells from it why edits are not in their file.
  const lastRun = useRef<AutosaveOutcome>(undefined);
  const shown = useRef({ document, dirty });
  shown.current = { document, dirty };
  const { id, name, path, content, lineBreak, autosaveOff, version, outsideChange } = document;

  useEffect(() => {
    let run: AutosaveRun;
    if (path) {
      if (!dirty || autosaveOff || outsideChange) return;
      run = async () => {
        // Made a whole text when written, not on every key: that is a pass over the
        // whole document.
        const fileText = toFileText(content.toString(), lineBreak);
        try {
          const outcome = await writes.run(async () => {
            // The back end writes only while the file is this version: its check comes
            // right before the write, where a look from here would come long before.
            const expected = ownWrites.expected(path, version);
            const answer = await callBackend((backend) =>
              expected ? backend.SaveMarkdown(path, fileText, expected) : backend.SaveMarkdown(path, fileText),
            );
            if (isNotSaved(answer)) return answer.notSaved === "gone from disk" ? "gone" : "changed";
            ownWrites.note(answer, expected);
            return answer;
          });
          if (typeof outcome === "string") {
            dispatch({ type: "outsideChange", documentId: id, change: outcome });
            return { paused: outcome };
          }
          dispatch({ type: "autosaved", record: outcome, documentId: id, path, written: content });
          return { written: content };
        } catch (failure) {
          const reason = failureText(failure);
          dispatch({ type: "notice", text: `Autosave failed: ${reason}` });
          return { failed: reason };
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
        return undefined;
      };
    }
    const timer = setTimeout(() => {
      pending.current = undefined;
      const ran = run();
      running.current = ran;
      void ran.then((outcome) => (lastRun.current = outcome));
      void ran.finally(() => {
        if (running.current === ran) running.current = undefined;
      });
    }, autosaveDelay);
    pending.current = { timer, run };
    return () => {
      clearTimeout(timer);
      if (pending.current?.timer === timer) pending.current = undefined;
    };
  }, [id, name, path, content, lineBreak, autosaveOff, version, outsideChange, dirty, startup, dispatch, writes, ownWrites]);

  // The desktop shell calls this when the window is asked to close and waits a moment
  // for it: what would have been autosaved is written now, and edits that are then in no
  // file (the write failed, autosave is off or paused, there is no file) are kept in a new
  // one, without asking. The answer tells the shell where, or why nothing could be kept.
  useEffect(() => {
    window.quillionBeforeClose = async () => {
      const due = pending.current;
      let awaited: AutosaveOutcome;
      if (due) {
        clearTimeout(due.timer);
        pending.current = undefined;
        awaited = await due.run();
      } else {
        awaited = await running.current;
      }
      await writes.idle();
      const { document, dirty } = shown.current;
      const edits = unsavedAtClose(document, dirty, awaited, lastRun.current);
      return edits ? keepUnsavedEdits(edits, writes) : {};
    };
    window.quillionUnsavedAtClose = () => {
      const { document, dirty } = shown.current;
      const edits = unsavedAtClose(document, dirty, undefined);
      return edits ? { name: edits.name, text: edits.fileText } : null;
    };
    return () => {
      delete window.quillionBeforeClose;
      delete window.quillionUnsavedAtClose;
    };
  }, [writes]);
}
