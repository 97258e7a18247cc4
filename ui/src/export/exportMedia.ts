import { documentFolder, encodedPath, type MediaPlace } from "../preview/mediaAddress";

// Where an exported file's local pictures and videos are found: by file: addresses, since
// the shell's media server is gone once the program closes. An export that sits in the
// document's folder keeps their addresses relative, so the two can move together.
export function exportMediaPlace(documentPath: string, exportPath: string): MediaPlace {
  const folder = documentFolder(documentPath);
  const place: MediaPlace = { base: "file:///", folder, final: true };
  if (folder && documentFolder(exportPath) === folder) {
    const elements = folder.split("/").filter((element) => element !== "");
    place.relativeTo = "file:///" + encodedPath(elements) + (elements.length > 0 ? "/" : "");
  }
  return place;
}
