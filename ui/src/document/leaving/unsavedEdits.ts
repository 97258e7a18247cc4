import type { Text } from "@codemirror/state";
import { shownName, type OutsideChange, type OpenDocument } from "../../documentState/documentState";
import { toFileText } from "../../text/lineBreaks";

/** What an autosave run ended with: the text now in the file, the edits it did not write
 *  because another program changed the file, or the reason its write failed. A draft run
 *  (no file) ends with nothing. */
export type AutosaveOutcome = { written: Text } | { paused: OutsideChange } | { failed: string } | undefined;

/** Edits that are in no file when their document leaves, as they would be written, and why.
 *  recoveredCopy: the recovered file an earlier keep of this document wrote, to be written
 *  again rather than joined by another copy. */
export interface UnsavedEdits {
  path: string;
  name: string;
  fileText: string;
  why: string;
  recoveredCopy?: string;
}

function whyUnsaved(document: OpenDocument, lastRun: AutosaveOutcome): string {
  if (lastRun && "failed" in lastRun) return `the last save failed: ${lastRun.failed}`;
  const change = lastRun && "paused" in lastRun ? lastRun.paused : document.outsideChange;
  if (change === "changed") return "the file changed on disk";
  if (change === "gone") return "the file was deleted or renamed on disk";
  if (!document.path) return "the document has no file";
  if (document.autosaveOff) return "the file is not valid UTF-8";
  return "its last save did not go through";
}

/** When the document leaves, once the page's writes have settled: the edits its file does
 *  not hold.
 *  awaited is the autosave the close waited for, if any: its answer is newer than the
 *  session the page last drew (dirty). earlier is how the latest run ended, which may
 *  say why the edits are not in their file. */
export function unsavedEdits(
  document: OpenDocument,
  dirty: boolean,
  awaited: AutosaveOutcome,
  earlier: AutosaveOutcome = undefined,
): UnsavedEdits | undefined {
  if (awaited && "written" in awaited) {
    if (document.content.eq(awaited.written)) return undefined;
  } else if (!awaited && !dirty) {
    return undefined;
  }
  return {
    path: document.path,
    name: shownName(document),
    fileText: toFileText(document.content.toString(), document.lineBreak),
    why: whyUnsaved(document, awaited ?? earlier),
    recoveredCopy: document.recoveredCopy,
  };
}
