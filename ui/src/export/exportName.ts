import { withoutMarkdownExtension } from "../fileNames/markdownName";
import { suggestedPath } from "../fileNames/suggestedPath";

// The export's suggested place: beside the document, under its name with the new extension.
export function exportSuggestion(path: string, name: string, extension: string): string {
  return suggestedPath(path, `${withoutMarkdownExtension(name) || "Untitled"}.${extension}`);
}
