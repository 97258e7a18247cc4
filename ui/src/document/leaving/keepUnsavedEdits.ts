import type { CloseReport } from "../../backend/bridgeGlobals";
import { callBackend } from "../../backend/callBackend";
import { failureText } from "../../backend/failureText";
import { writeDraft } from "../draft";
import type { WriteQueue } from "../writeQueue";
import type { UnsavedEdits } from "./unsavedEdits";


function keptIn(path: string, edits: UnsavedEdits): CloseReport {
  return { kept: path, notice: `Kept your edits in ${path} (${edits.why})` };
}

/** The edits go to a new file beside their own (never over it), else to the recovered
 *  folder: the copy an earlier keep of this document made there, or a new file. When
 *  nothing can be written they go to the local draft as a last resort, and the report says
 *  they are lost to the disk. */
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
  const { recoveredCopy } = edits;
  if (recoveredCopy) {
    try {
      // The page's own private copy: written over, so that one draft keeps one copy.
      const record = await writes.run(() =>
        callBackend((backend) => backend.SaveMarkdown(recoveredCopy, edits.fileText)),
      );
      return keptIn(record.path, edits);
    } catch {
      // gone or unwritable: a new copy below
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
    writeDraft(edits.name, edits.fileText, edits.recoveredCopy);
  } catch {
    inDraft = false;
  }
  const where = inDraft ? " They are only in the local draft, which a start without a file restores." : "";
  return {
    lost: `Your edits to ${edits.name} could not be written to any file (${edits.why}). Tried ${failures.join("; ")}.${where}`,
  };
}
