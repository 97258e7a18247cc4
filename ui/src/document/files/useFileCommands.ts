import { useMemo, type Dispatch, type RefObject } from "react";
import { callBackend } from "../../backend/callBackend";
import { failureText } from "../../backend/failureText";
import { removeStored } from "../../storage/storage";
import { toFileText } from "../../text/lineBreaks";
import type { DocumentRecord } from "../../backend/documentRecord";
import { shownName, type DocumentAction, type DocumentState } from "../../documentState/documentState";
import type { Leaving, LeavingFor } from "../leaving/useLeaving";
import { suggestedPath } from "../../fileNames/suggestedPath";
import type { WriteQueue } from "../writeQueue";
import type { OwnWrites } from "../ownWrites";

export interface FileCommands {
  newDocument(): Promise<void>;
  openWithDialog(): Promise<void>;
  /** Opens the Markdown file at path in place of the current document, which leaves
   *  through the leaving routine first: the recent list, and links between documents. */
  openRecent(path: string): Promise<void>;
  /** Shows a document the back end has read (a second launch's), the same way. */
  showDocument(record: DocumentRecord): Promise<void>;
  save(): Promise<void>;
  saveAs(): Promise<void>;
}

export function useFileCommands(
  session: RefObject<DocumentState>,
  dispatch: Dispatch<DocumentAction>,
  writes: WriteQueue,
  ownWrites: OwnWrites,
  leaving: Leaving,
): FileCommands {
  return useMemo(() => {
    const showFailure = (failure: unknown) => dispatch({ type: "notice", text: failureText(failure) });

    // The only way a document replaces the current one: once what was typed into it is
    // settled. When its edits could not be written anywhere it stays, and says so.
    const replaceWith = async (record: DocumentRecord, reason: LeavingFor, notice?: string): Promise<boolean> => {
      const report = await leaving.leave(reason);
      if (report.lost) {
        const staying = shownName(session.current.document);
        dispatch({ type: "notice", text: `${report.lost} ${staying} stays open.` });
        return false;
      }
      dispatch({ type: "load", record, notice, kept: report.notice });
      return true;
    };

    const saveTo = async (askForPlace: boolean) => {
      const { document } = session.current;
      const content = toFileText(document.content.toString(), document.lineBreak);
      try {
        // Save writes even over a file another program changed: the user asked for it.
        // Save as waits for its dialog outside the write queue, so that autosave and a
        // close do not wait for the user to choose; the back end writes each path in turn.
        const record =
          document.path && !askForPlace
            ? await writes.run(async () => {
                const written = await callBackend((backend) => backend.SaveMarkdown(document.path, content));
                ownWrites.note(written, document.version);
                return written;
              })
            : await callBackend((backend) => backend.SaveMarkdownAs(suggestedPath(document.path, document.name), content));
        if (!record) return;
        if (askForPlace || !document.path) ownWrites.note(record);
        dispatch({ type: "saved", record, documentId: document.id, written: document.content });
        removeStored("draft");
      } catch (failure) {
        showFailure(failure);
      }
    };

    return {
      async newDocument() {
        let record;
        try {
          record = await callBackend((backend) => backend.NewDocument());
        } catch {
          return;
        }
        const wasUntitled = !session.current.document.path;
        if (!(await replaceWith(record, "new", "New document"))) return;
        // The draft was the untitled document's, now kept; the new one starts its own.
        if (wasUntitled) removeStored("draft");
      },
      async openWithDialog() {
        let record;
        try {
          record = await callBackend((backend) => backend.OpenMarkdownDialog());
        } catch (failure) {
          showFailure(failure);
          return;
        }
        if (record) await replaceWith(record, "another");
      },
      async openRecent(path) {
        let record;
        try {
          record = await callBackend((backend) => backend.OpenMarkdownPath(path));
        } catch (failure) {
          // A file moved or deleted is said in words, not the system's, and its entry then
          // offers to leave the list; any other failure is told as it came.
          const facts = await callBackend((backend) => backend.ExamineMarkdownPath(path)).catch(() => undefined);
          if (facts === null) dispatch({ type: "recentMissing", path });
          else showFailure(failure);
          return;
        }
        await replaceWith(record, "another");
      },
      async showDocument(record) {
        await replaceWith(record, "another");
      },
      save: () => saveTo(false),
      saveAs: () => saveTo(true),
    };
  }, [session, dispatch, writes, ownWrites, leaving]);
}
