import type { DocumentRecord } from "../backend/documentRecord";
import { readStored, storageKeys } from "../storage/storage";

export function writeDraft(name: string, content: string): void {
  const draft = { name: name || "Untitled.md", content, savedAt: new Date().toISOString() };
  window.localStorage.setItem(storageKeys.draft, JSON.stringify(draft));
}

// The stored draft as a document without a file; undefined when there is none worth
// restoring. A damaged draft stays in storage untouched.
export function readDraft(): DocumentRecord | undefined {
  const stored = readStored("draft");
  if (!stored) return undefined;
  let draft: unknown;
  try {
    draft = JSON.parse(stored);
  } catch {
    return undefined;
  }
  if (typeof draft !== "object" || draft === null) return undefined;
  const { name, content } = draft as { name?: unknown; content?: unknown };
  if (typeof content !== "string" || content === "") return undefined;
  return { name: typeof name === "string" && name ? name : "Untitled.md", path: "", content };
}
