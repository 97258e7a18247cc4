import { useEffect, type Dispatch, type RefObject } from "react";
import "../backend/bridgeGlobals";
import { callBackend } from "../backend/callBackend";
import type { DocumentRecord } from "../backend/documentRecord";
import { failureText } from "../backend/failureText";
import type { SessionAction, SessionState } from "../session/sessionReducer";
import { readDraft } from "./draft";
import type { StartupState } from "./startupState";

// Once, when the editor is first shown: the document named on the command line, else the
// stored draft; and the documents that later launches of the program hand over.
export function useStartup(
  dispatch: Dispatch<SessionAction>,
  session: RefObject<SessionState>,
  setStartup: (state: StartupState) => void,
): void {
  useEffect(() => {
    let shown = true;
    callBackend((backend) => backend.GetStartupDocument()).then(
      (record) => {
        if (!shown) return;
        if (record) {
          dispatch({ type: "load", record });
        } else {
          const draft = readDraft();
          if (draft) dispatch({ type: "load", record: draft, notice: "Restored autosaved draft" });
        }
        setStartup({ phase: "decided" });
      },
      (failure) => {
        if (!shown) return;
        dispatch({ type: "notice", text: failureText(failure) });
        const { id, name, content } = session.current.document;
        setStartup({ phase: "failed", kept: { id, name, content } });
      },
    );

    const events = window.bridgeEvents;
    const unsubscribes =
      typeof events?.subscribe === "function"
        ? [
            events.subscribe("document:opened", (record) =>
              dispatch({ type: "load", record: record as DocumentRecord }),
            ),
            events.subscribe("document:error", (text) => dispatch({ type: "notice", text: String(text) })),
          ]
        : [];
    return () => {
      shown = false;
      for (const unsubscribe of unsubscribes) unsubscribe();
    };
  }, [dispatch, session, setStartup]);
}
