// Where the save dialog opens: the document's folder with its current name, which a
// rename may have changed, or the bare name for a document that has no file yet.
export function suggestedPath(path: string, name: string): string {
  if (!path) return name;
  const folderEnd = Math.max(path.lastIndexOf("\\"), path.lastIndexOf("/"));
  return path.slice(0, folderEnd + 1) + name;
}
