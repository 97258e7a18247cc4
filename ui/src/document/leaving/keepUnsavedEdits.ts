import type { CloseReport } from "../../backend/bridgeGlobals";
import { callBackend } from "../../backend/callBackend";
import { failureText } from "../../backend/failureText";
import { writeDraft } from "../draft";
import type { WriteQueue } from "../writeQueue";
import type { UnsavedEdits } from "./unsavedAtClose";


function keptIn(path: string, edits: UnsavedEdits): CloseReport {
  return { kept: path, notice: `Kept your edits in ${path} (${edits.why})` };
}

/** At a close: the edits go to a new file beside their own (never over it), else to a new
 *  file in the back end's recovered folder. When neither can be written they go to the
 *  local draft as a last resort, and the report says they are lost to the disk. */
export async function keepUnsavedEdits(edits: UnsavedEdits, writes: WriteQueue): Promise<CloseReport> {
  const failures: string[] = [];
  if (edits.path) {
    try {
      const record = await writes.run(() =>
        callBackend((backend) => backend.SaveMarkdownBeside(edits.path, edits.fileText)),
      );
      return keptIn(record.path, edits);
    } catch (failure) {
      failures.push(`beside the file: ${failureText(failure)}`);
    }
  }
  try {
    const path = await writes.run(() =>
      callBackend((backend) => backend.SaveMarkdownRecovered(edits.name, edits.fileText)),
    );
    return keptIn(path, edits);
  } catch (failure) {
    failures.push(`in the recovered folder: ${failureText(failure)}`);
  }
  let inDraft = true;
  try {
    writeDraft(edits.name, edits.fileText);
  } catch {
    inDraft = false;
  }
  const where = inDraft ? " They are only in the local draft, which a start without a file restores." : "";
  return {
    lost: `Your edits to ${edits.name} could not be written to any file (${edits.why}). Tried ${failures.join("; ")}.${where}`,
  };
}
