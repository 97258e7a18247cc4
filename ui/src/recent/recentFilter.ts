export function filterRecent(recentFiles: readonly string[], filter: string): readonly string[] {
  const wanted = filter.toLowerCase();
  return recentFiles.filter((path) => path.toLowerCase().includes(wanted));
}
