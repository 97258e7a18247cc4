import type { Text } from "@codemirror/state";
import { useEffect, useRef, type Dispatch } from "react";
import "../backend/bridgeGlobals";
import { callBackend } from "../backend/callBackend";
import { failureText } from "../backend/failureText";
import type { WriteQueue } from "../files/writeQueue";
import { keepEditsBeside, type PausedEdits } from "../outsideChanges/keepEditsBeside";
import { isNotSaved } from "../backend/documentRecord";
import type { OwnWrites } from "../outsideChanges/ownWrites";
import { toFileText } from "../text/lineBreaks";
import type { SessionAction, SessionDocument } from "../session/sessionReducer";
import { writeDraft } from "./draft";
import type { StartupState } from "../startup/startupState";

export const autosaveDelay = 1400;

// What an autosave run ended with: the edits it did not write because another program
// changed the file meanwhile, or nothing.
type AutosaveRun = () => Promise<PausedEdits | undefined>;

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
            return { path, name, fileText };
          }
          dispatch({ type: "autosaved", record: outcome, documentId: id, path, written: content });
        } catch (failure) {
          dispatch({ type: "notice", text: `Autosave failed: ${failureText(failure)}` });
        }
        return undefined;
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
  // for it: what would have been autosaved is written now, and edits that may not go into
  // their file go beside it, without asking.
  useEffect(() => {
    window.quillionBeforeClose = async () => {
      const due = pending.current;
      let paused: PausedEdits | undefined;
      if (due) {
        clearTimeout(due.timer);
        pending.current = undefined;
        paused = await due.run();
      } else {
        paused = await running.current;
        await writes.idle();
        const { document, dirty } = shown.current;
        if (!paused && document.path && dirty && document.outsideChange) {
          paused = {
            path: document.path,
            name: document.name,
            fileText: toFileText(document.content.toString(), document.lineBreak),
          };
        }
      }
      if (paused) await keepEditsBeside(paused, writes, dispatch);
    };
    return () => {
      delete window.quillionBeforeClose;
    };
  }, [writes, dispatch]);
}
