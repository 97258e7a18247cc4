import { whiteSpaceRun } from "../text/whiteSpace";
import { hasMarkdownExtension } from "./markdownName";

// Characters that no file name may hold on the desktop's file systems.
const forbidden = /[<>:"/\\|?*\u0000-\u001f]/g;

export function sanitizeFileName(text: string, currentName: string): string {
  const cleaned = text.replace(forbidden, "-").replace(whiteSpaceRun, " ").replace(/^ | $/g, "");
  if (!cleaned) return currentName || "Untitled.md";
  return hasMarkdownExtension(cleaned) ? cleaned : `${cleaned}.md`;
}
