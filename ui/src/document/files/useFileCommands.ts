import { useMemo, type Dispatch, type RefObject } from "react";
import { callBackend } from "../../backend/callBackend";
import { failureText } from "../../backend/failureText";
import { removeStored } from "../../storage/storage";
import { toFileText } from "../../text/lineBreaks";
import type { SessionAction, SessionState } from "../../session/sessionReducer";
import { suggestedPath } from "../../fileNames/suggestedPath";
import type { WriteQueue } from "../writeQueue";
import type { OwnWrites } from "../ownWrites";

export interface FileCommands {
  newDocument(): Promise<void>;
  openWithDialog(): Promise<void>;
  openRecent(path: string): Promise<void>;
  save(): Promise<void>;
  saveAs(): Promise<void>;
}

export function useFileCommands(
  session: RefObject<SessionState>,
  dispatch: Dispatch<SessionAction>,
  writes: WriteQueue,
  ownWrites: OwnWrites,
): FileCommands {
  return useMemo(() => {
    const showFailure = (failure: unknown) => dispatch({ type: "notice", text: failureText(failure) });

    const saveTo = async (askForPlace: boolean) => {
      const { document } = session.current;
      const content = toFileText(document.content.toString(), document.lineBreak);
      try {
        // Save writes even over a file another program changed: the user asked for it.
        const record = await writes.run(async () => {
          const written = await callBackend((backend) =>
            document.path && !askForPlace
              ? backend.SaveMarkdown(document.path, content)
              : backend.SaveMarkdownAs(suggestedPath(document.path, document.name), content),
          );
          ownWrites.note(written, document.path && !askForPlace ? document.version : undefined);
          return written;
        });
        if (!record) return;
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
        removeStored("draft");
        dispatch({ type: "load", record, notice: "New document" });
      },
      async openWithDialog() {
        try {
          const record = await callBackend((backend) => backend.OpenMarkdownDialog());
          if (record) dispatch({ type: "load", record });
        } catch (failure) {
          showFailure(failure);
        }
      },
      async openRecent(path) {
        try {
          dispatch({ type: "load", record: await callBackend((backend) => backend.OpenMarkdownPath(path)) });
        } catch (failure) {
          showFailure(failure);
        }
      },
      save: () => saveTo(false),
      saveAs: () => saveTo(true),
    };
  }, [session, dispatch, writes, ownWrites]);
}
