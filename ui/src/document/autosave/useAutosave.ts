import type { Text } from "@codemirror/state";
import { useEffect, useMemo, useRef, type Dispatch } from "react";
import "../../backend/bridgeGlobals";
import { callBackend } from "../../backend/callBackend";
import { failureText } from "../../backend/failureText";
import type { WriteQueue } from "../writeQueue";
import { isNotSaved } from "../../backend/documentRecord";
import type { AutosaveOutcome } from "../leaving/unsavedEdits";
import type { OwnWrites } from "../ownWrites";
import { toFileText } from "../../text/lineBreaks";
import type { DocumentAction, OpenDocument } from "../../documentState/documentState";
import { writeDraft } from "../draft";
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

/** The autosave as the leaving routine sees it. */
export interface Autosave {
  /** Writes now what is waiting for its delay, or waits for the write under way. awaited:
   *  how that write ended, if there was one, which is newer than the session the page last
   *  drew; earlier: how the latest run ended, which may say why edits are not in their file. */
  settle(): Promise<{ awaited: AutosaveOutcome; earlier: AutosaveOutcome }>;
}

// Writes a document with a file back to it, and keeps a document without one as a local
// draft, autosaveDelay after the last change. A file that another program changed is not
// written over: autosave pauses, and when the document leaves the edits go beside the file.
export function useAutosave(
  document: OpenDocument,
  dirty: boolean,
  startup: StartupState,
  dispatch: Dispatch<DocumentAction>,
  writes: WriteQueue,
  ownWrites: OwnWrites,
): Autosave {
  const pending = useRef<PendingAutosave | undefined>(undefined);
  // A run whose timer has fired and whose write is not yet answered.
  const running = useRef<ReturnType<AutosaveRun> | undefined>(undefined);
  // How the latest run of which document ended: the leaving routine tells from it why
  // edits are not in their file.
  const lastRun = useRef<{ documentId: number; outcome: AutosaveOutcome } | undefined>(undefined);
  const shownId = useRef(document.id);
  shownId.current = document.id;
  const { id, name, path, content, lineBreak, autosaveOff, version, outsideChange, recoveredCopy } = document;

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
          writeDraft(name, toFileText(content.toString(), lineBreak), recoveredCopy);
          dispatch({ type: "notice", text: "Draft autosaved locally", routine: true });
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
      void ran.then((outcome) => (lastRun.current = { documentId: id, outcome }));
      void ran.finally(() => {
        if (running.current === ran) running.current = undefined;
      });
    }, autosaveDelay);
    pending.current = { timer, run };
    return () => {
      clearTimeout(timer);
      if (pending.current?.timer === timer) pending.current = undefined;
    };
  }, [id, name, path, content, lineBreak, autosaveOff, version, outsideChange, recoveredCopy, dirty, startup, dispatch, writes, ownWrites]);

  return useMemo(
    () => ({
      async settle() {
        const due = pending.current;
        let awaited: AutosaveOutcome;
        if (due) {
          clearTimeout(due.timer);
          pending.current = undefined;
          awaited = await due.run();
        } else {
          awaited = await running.current;
        }
        const last = lastRun.current;
        return { awaited, earlier: last?.documentId === shownId.current ? last.outcome : undefined };
      },
    }),
    [],
  );
}
