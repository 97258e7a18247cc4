import { useEffect, type Dispatch, type RefObject } from "react";
import { callBackend } from "../../backend/callBackend";
import { failureText } from "../../backend/failureText";
import type { DocumentAction, DocumentState } from "../../documentState/documentState";
import { readDraft } from "../draft";
import type { StartupState } from "./startupState";

// Once, when the editor is first shown: the document named on the command line, else the
// stored draft; then what the last run's close left to say (where it kept unsaved edits),
// which stands over the start-up's own notice.
export function useStartupDocument(
  dispatch: Dispatch<DocumentAction>,
  session: RefObject<DocumentState>,
  setStartup: (state: StartupState) => void,
): void {
  useEffect(() => {
    let shown = true;
    const lastRunNotices = callBackend((backend) => backend.TakeStartupNotices()).catch(() => []);
    const showLastRunNotices = () =>
      lastRunNotices.then((notices) => {
        if (shown && Array.isArray(notices) && notices.length > 0) {
          dispatch({ type: "notice", text: notices.join(" · "), stays: true });
        }
      });
    callBackend((backend) => backend.GetStartupDocument()).then(
      (record) => {
        if (!shown) return;
        if (record) {
          dispatch({ type: "load", record });
        } else {
          const draft = readDraft();
          if (draft) {
            const { record, recoveredCopy } = draft;
            dispatch({ type: "load", record, draft: { recoveredCopy }, notice: "Restored autosaved draft" });
          }
        }
        setStartup({ phase: "decided" });
        void showLastRunNotices();
      },
      (failure) => {
        if (!shown) return;
        dispatch({ type: "notice", text: failureText(failure) });
        const { id, name, content } = session.current.document;
        setStartup({ phase: "failed", kept: { id, name, content } });
        void showLastRunNotices();
      },
    );
    return () => {
      shown = false;
    };
  }, [dispatch, session, setStartup]);
}
