import type { Dispatch } from "react";
import { callBackend } from "../backend/callBackend";
import { failureText } from "../backend/failureText";
import { writeDraft } from "../autosave/draft";
import type { WriteQueue } from "../files/writeQueue";
import type { SessionAction } from "../session/sessionReducer";

/** Edits of a document whose file another program changed, as they would be written. */
export interface PausedEdits {
  path: string;
  name: string;
  fileText: string;
}

/** At a close while autosave is paused: the edits go to a new file beside their own, never
 *  over it. When even that fails (the folder is gone), they go to the local draft, which the
 *  next start without a file restores. */
export async function keepEditsBeside(
  edits: PausedEdits,
  writes: WriteQueue,
  dispatch: Dispatch<SessionAction>,
): Promise<void> {
  try {
    const record = await writes.run(() =>
      callBackend((backend) => backend.SaveMarkdownBeside(edits.path, edits.fileText)),
    );
    dispatch({ type: "notice", text: `Kept your edits in ${record.name}` });
  } catch (failure) {
    const reason = failureText(failure);
    try {
      writeDraft(edits.name, edits.fileText);
      dispatch({ type: "notice", text: `Could not write your edits beside ${edits.name} (${reason}): they are in the local draft` });
    } catch (draftFailure) {
      dispatch({
        type: "notice",
        text: `Could not keep your edits: ${reason}; the local draft failed too: ${failureText(draftFailure)}`,
      });
    }
  }
}
