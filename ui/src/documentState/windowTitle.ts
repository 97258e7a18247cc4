import { fileNameFromPath } from "../fileNames/fileNameFromPath";
import type { OpenDocument } from "./documentState";

const defaultDraftName = "Untitled.md";

/** The window's title: the file's name, or "Untitled" for a draft, with "•" before it while
 * words typed are in no file yet (the autosave's wait included). */
export function windowTitle(document: Pick<OpenDocument, "name" | "path">, dirty: boolean): string {
  // A file's title names the file on disk, not a name typed for the next Save as.
  const name = document.path
    ? fileNameFromPath(document.path)
    : document.name && document.name !== defaultDraftName
      ? document.name
      : "Untitled";
  return `${dirty ? "• " : ""}${name} — Quillion`;
}
