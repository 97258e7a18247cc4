import { documentFolder, localFilePath } from "./mediaAddress";

// What following a link of the preview does. The page's own frame never goes anywhere: the
// app would be replaced by what the address names, and the words not yet saved with it.
export type LinkTarget =
  // Another Markdown file, opened in the editor.
  | { kind: "document"; path: string }
  // Any other local file, opened with the desktop's own program for it.
  | { kind: "file"; path: string }
  // A place in this document ("#intro"), decoded.
  | { kind: "anchor"; fragment: string }
  // An address on the web or a mail address, opened by the system.
  | { kind: "outside"; address: string }
  // A relative address in a document that has no folder yet.
  | { kind: "needsSaving" }
  // Nothing to follow: another scheme, a network path, an address that names no file.
  | { kind: "none" };

const markdownFile = /\.(md|markdown|mdown|mkd)$/i;
const outsideScheme = /^(https?|mailto):/i;
const anyScheme = /^[A-Za-z][A-Za-z0-9+.-]*:/;
const windowsAbsolute = /^[A-Za-z]:([\\/]|%5C)/i;

function decodedFragment(fragment: string): string {
  try {
    return decodeURIComponent(fragment);
  } catch {
    return fragment;
  }
}

/** Where the preview's link to href (as markdown-it wrote it) leads from the document at
 *  documentPath ("" when it has no file). */
export function linkTarget(href: string, documentPath: string): LinkTarget {
  const address = href.trim();
  if (address.startsWith("#")) return { kind: "anchor", fragment: decodedFragment(address.slice(1)) };
  if (outsideScheme.test(address)) return { kind: "outside", address };
  const folder = documentFolder(documentPath);
  const relative = !anyScheme.test(address) && !windowsAbsolute.test(address) && !/^[\\/]/.test(address);
  if (relative && !folder && address !== "") return { kind: "needsSaving" };
  const path = localFilePath(address, folder);
  if (path === undefined) return { kind: "none" };
  if (path === documentPath.replace(/\\/g, "/")) {
    // A link to the document itself goes to its place in it, if it names one.
    const hash = address.indexOf("#");
    return hash < 0 ? { kind: "none" } : { kind: "anchor", fragment: decodedFragment(address.slice(hash + 1)) };
  }
  return markdownFile.test(path) ? { kind: "document", path } : { kind: "file", path };
}
