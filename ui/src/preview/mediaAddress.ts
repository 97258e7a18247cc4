// The preview's local pictures and videos: an address written in the document, resolved
// against the document's folder, becomes an address on the shell's media path. The editor's
// text is never changed; only the preview's output carries the new address.

// Where the shell serves local media and where the document lies.
export interface MediaPlace {
  // The shell's media address up to the file path, ending in "/"
  // ("quillion://local/<token>/").
  base: string;
  // The open document's folder with "/" separators ("/home/ann/notes", "C:/docs"), or ""
  // for a document without a file, against which no relative address resolves.
  folder: string;
  // An address that starts with this is written relative to it instead (an exported file's
  // own folder, "file:///home/ann/notes/").
  relativeTo?: string;
  // The addresses are final where they are written to (an export's): no written address
  // is kept beside them.
  final?: boolean;
}

// The attribute a local picture or video keeps its address in as the document wrote it: the
// media address is this launch's, on this machine only, and must not leave the preview.
export const writtenAddressAttribute = "data-written-src";

const windowsAbsolute = /^[A-Za-z]:[\\/]/;
// As markdown-it writes "C:\pics" in an address: its backslash percent-encoded.
const windowsAbsoluteAddress = /^[A-Za-z]:([\\/]|%5C)/i;
const scheme = /^[A-Za-z][A-Za-z0-9+.-]*:/;

function isWindowsPath(path: string): boolean {
  return windowsAbsolute.test(path) || path.startsWith("\\\\");
}

// The folder of a document's path, "" when it has none.
export function documentFolder(path: string): string {
  if (!path) return "";
  const separated = isWindowsPath(path) ? path.replace(/\\/g, "/") : path;
  const slash = separated.lastIndexOf("/");
  if (slash < 0) return "";
  return slash === 0 ? "/" : separated.slice(0, slash);
}

// The local path an address names, with "/" separators, or undefined when it names no
// local file: an address with a scheme other than file:, a network path, a bare fragment,
// or a relative address with no folder to resolve against.
function localPathOf(address: string, folder: string): string | undefined {
  if (!address || address.startsWith("#")) return undefined;
  if (windowsAbsoluteAddress.test(address)) return address;
  if (/^file:/i.test(address)) {
    let rest = address.slice(5);
    if (rest.startsWith("//")) {
      const hostEnd = rest.indexOf("/", 2);
      const host = rest.slice(2, hostEnd < 0 ? rest.length : hostEnd);
      if (host !== "" && host.toLowerCase() !== "localhost") return undefined;
      rest = hostEnd < 0 ? "/" : rest.slice(hostEnd);
    }
    if (!rest.startsWith("/")) return undefined;
    return /^\/[A-Za-z]:\//.test(rest) ? rest.slice(1) : rest;
  }
  if (scheme.test(address) || address.startsWith("//") || address.startsWith("\\\\")) return undefined;
  // On Windows a path from the root stays on the document's drive.
  if (address.startsWith("/")) return windowsAbsolute.test(folder) ? folder.slice(0, 2) + address : address;
  return folder ? `${folder}/${address}` : undefined;
}

// The decoded elements of a path once "." and ".." are applied (".." stops at the root), or
// undefined when an element is badly encoded or decodes to a "/" or NUL, which would name
// another file than the one written. A Windows path also separates at backslashes.
function cleanElements(path: string): string[] | undefined {
  const windows = windowsAbsoluteAddress.test(path);
  const decoded: string[] = [];
  for (const written of path.split("/")) {
    try {
      decoded.push(decodeURIComponent(written));
    } catch {
      return undefined;
    }
  }
  if (decoded.some((element) => /[/\0]/.test(element) || (!windows && element.includes("\\")))) return undefined;
  const elements: string[] = [];
  for (const element of windows ? decoded.flatMap((each) => each.split("\\")) : decoded) {
    if (element === "" || element === ".") continue;
    if (element === "..") {
      if (elements.length > 0 && !/^[A-Za-z]:$/.test(elements[elements.length - 1])) elements.pop();
      continue;
    }
    elements.push(element);
  }
  return elements;
}

// An address without its query and its fragment ("#t=10", or "" when it has none).
function splitAddress(address: string): { target: string; fragment: string } {
  const hash = address.indexOf("#");
  const fragment = hash < 0 ? "" : address.slice(hash);
  const withoutFragment = hash < 0 ? address : address.slice(0, hash);
  const query = withoutFragment.indexOf("?");
  return { target: query < 0 ? withoutFragment : withoutFragment.slice(0, query), fragment };
}

// The decoded elements of the local file target names, or undefined (see localPathOf).
function localElements(target: string, folder: string): string[] | undefined {
  const path = localPathOf(target, folder);
  const elements = path === undefined ? undefined : cleanElements(path);
  return elements && elements.length > 0 ? elements : undefined;
}

// The local file an address names, as a path with "/" separators ("/home/ann/notes/b.md",
// "C:/docs/b.md"), or undefined when it names none; a query and a fragment are dropped.
// address is percent-encoded, as markdown-it normalises link addresses.
export function localFilePath(address: string, folder: string): string | undefined {
  const elements = localElements(splitAddress(address).target, folder);
  if (!elements) return undefined;
  const path = elements.join("/");
  return /^[A-Za-z]:$/.test(elements[0]) ? path : `/${path}`;
}

// The media address of a local picture or video, or undefined when address is not local or
// cannot be resolved (left then as written). address is percent-encoded as markdown-it
// normalises link addresses; a query is dropped, a fragment kept (a video's "#t=10").
export function localMediaAddress(address: string, place: MediaPlace | undefined): string | undefined {
  if (!place) return undefined;
  const { target, fragment } = splitAddress(address);
  const elements = localElements(target, place.folder);
  if (!elements) return undefined;
  const absolute = place.base + encodedPath(elements);
  const { relativeTo } = place;
  if (relativeTo && absolute.startsWith(relativeTo) && absolute.length > relativeTo.length) {
    return absolute.slice(relativeTo.length) + fragment;
  }
  return absolute + fragment;
}

// Elements of a path, each percent-encoded but a Windows drive, joined by "/".
export function encodedPath(elements: readonly string[]): string {
  return elements
    .map((element, index) => (index === 0 && /^[A-Za-z]:$/.test(element) ? element : encodeURIComponent(element)))
    .join("/");
}

// A media address made new for the web view, which keeps a picture it has shown for as long
// as its address stays the same: round goes into the query, which the shell ignores.
export function withReloadMark(address: string, round: number): string {
  const hash = address.indexOf("#");
  const fragment = hash < 0 ? "" : address.slice(hash);
  const beforeFragment = hash < 0 ? address : address.slice(0, hash);
  const query = beforeFragment.indexOf("?");
  const path = query < 0 ? beforeFragment : beforeFragment.slice(0, query);
  return `${path}?reload=${round}${fragment}`;
}
