import type { DocumentRecord } from "../backend/documentRecord";
import { readStored, storageKeys } from "../storage/storage";

/** A stored draft: a document without a file, and the recovered file that a keep of it
 *  (a close, New) last wrote, which the next keep writes again. */
export interface Draft {
  record: DocumentRecord;
  recoveredCopy?: string;
}

export function writeDraft(name: string, content: string, recoveredCopy?: string): void {
  const draft = { name: name || "Untitled.md", content, savedAt: new Date().toISOString(), recoveredCopy };
  window.localStorage.setItem(storageKeys.draft, JSON.stringify(draft));
}

function storedDraft(): { name?: unknown; content?: unknown; recoveredCopy?: unknown } | undefined {
  const stored = readStored("draft");
  if (!stored) return undefined;
  let draft: unknown;
  try {
    draft = JSON.parse(stored);
  } catch {
    return undefined;
  }
  return typeof draft === "object" && draft !== null ? draft : undefined;
}

/** Notes in the stored draft the recovered file that now holds its text too; a stored
 *  draft with another text (one not yet restored, say) is left as it is. */
export function noteRecoveredCopy(content: string, recoveredCopy: string): void {
  const draft = storedDraft();
  if (draft?.content !== content) return;
  window.localStorage.setItem(storageKeys.draft, JSON.stringify({ ...draft, recoveredCopy }));
}

// The stored draft; undefined when there is none worth restoring. A damaged draft stays in
// storage untouched.
export function readDraft(): Draft | undefined {
  const draft = storedDraft();
  if (!draft) return undefined;
  const { name, content, recoveredCopy } = draft;
  if (typeof content !== "string" || content === "") return undefined;
  return {
    record: { name: typeof name === "string" && name ? name : "Untitled.md", path: "", content },
    recoveredCopy: typeof recoveredCopy === "string" && recoveredCopy ? recoveredCopy : undefined,
  };
}
