import type { Text } from "@codemirror/state";
import { useEffect, useMemo, useRef, type RefObject } from "react";
import "../../backend/bridgeGlobals";
import type { CloseReport } from "../../backend/bridgeGlobals";
import { isDirty, type OpenDocument, type DocumentState } from "../../documentState/documentState";
import type { Autosave } from "../autosave/useAutosave";
import { noteRecoveredCopy } from "../draft";
import type { WriteQueue } from "../writeQueue";
import { keepUnsavedEdits } from "./keepUnsavedEdits";
import { unsavedEdits } from "./unsavedEdits";

/** Why the current document leaves: the window closes; another document takes its place;
 *  New, which also ends the local draft, so an untitled text that is only there is kept. */
export type LeavingFor = "close" | "another" | "new";

export interface Leaving {
  /** Settles what the user typed before the current document leaves the window: a pending
   *  autosave is written now, and edits that are then in no file are kept beside it or in
   *  the recovered folder. The report says where, or that nothing could be written. Every
   *  way out of a document comes through here. */
  leave(reason: LeavingFor): Promise<CloseReport>;
}

// A draft brought back at start, untouched: its words exist nowhere but in the local draft.
function onlyInTheDraft(document: OpenDocument): boolean {
  return !document.path && document.restoredDraft === true && document.content.length > 0;
}

export function useLeaving(session: RefObject<DocumentState>, autosave: Autosave, writes: WriteQueue): Leaving {
  // One leave at a time, so that a second one finds what the first wrote.
  const queue = useRef<Promise<unknown>>(Promise.resolve());
  // The text the last leave kept, for its document: a leave that finds it again keeps
  // nothing more.
  const kept = useRef<{ documentId: number; content: Text } | undefined>(undefined);

  const leaving = useMemo<Leaving>(() => {
    const settleOnce = async (reason: LeavingFor): Promise<CloseReport> => {
      const { awaited, earlier } = await autosave.settle();
      await writes.idle();
      const state = session.current;
      const { document } = state;
      const done = kept.current;
      if (done?.documentId === document.id && done.content.eq(document.content)) return {};
      const mustKeep = isDirty(state) || (reason === "new" && onlyInTheDraft(document));
      const edits = unsavedEdits(document, mustKeep, awaited, earlier);
      if (!edits) return {};
      const report = await keepUnsavedEdits(edits, writes);
      if (report.kept) {
        kept.current = { documentId: document.id, content: document.content };
        // The draft that comes back at the next start names its copy, which a later keep
        // writes again instead of adding another.
        if (!document.path) noteRecoveredCopy(edits.fileText, report.kept);
      }
      return report;
    };
    const leaveNow = async (reason: LeavingFor): Promise<CloseReport> => {
      for (;;) {
        const before = session.current.document;
        const report = await settleOnce(reason);
        const after = session.current.document;
        // Typed while the writes were answered: settled again, or those keys would go.
        if (after.id !== before.id || after.content.eq(before.content) || report.lost) return report;
      }
    };
    return {
      leave(reason) {
        const left = queue.current.then(() => leaveNow(reason));
        queue.current = left.catch(() => undefined);
        return left;
      },
    };
  }, [session, autosave, writes]);

  // The desktop shell calls this when the window is asked to close and waits a moment for
  // it; the answer tells the shell where the edits were kept, or why nothing could be.
  // Right before, it takes the edits no file holds yet, which it keeps itself when that
  // answer does not come in time (a disk that stopped answering).
  useEffect(() => {
    window.quillionBeforeClose = () => leaving.leave("close");
    window.quillionUnsavedAtClose = () => {
      const state = session.current;
      const edits = unsavedEdits(state.document, isDirty(state), undefined);
      return edits ? { name: edits.name, text: edits.fileText } : null;
    };
    return () => {
      delete window.quillionBeforeClose;
      delete window.quillionUnsavedAtClose;
    };
  }, [leaving, session]);

  return leaving;
}
