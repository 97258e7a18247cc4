import { readStored } from "../storage/storage";

export const recentLimit = 8;

// The path at the head, without its earlier occurrence, at most recentLimit entries.
// An empty path leaves the very same list, so callers can tell nothing changed.
export function rememberRecent(list: readonly string[], path: string): readonly string[] {
  if (!path) return list;
  return [path, ...list.filter((entry) => entry !== path)].slice(0, recentLimit);
}

// The page only ever stores an array of paths; a value damaged by hand is read as
// far as it still is one.
export function readRecentFiles(): string[] {
  const stored = readStored("recent");
  if (!stored) return [];
  try {
    const parsed: unknown = JSON.parse(stored);
    if (!Array.isArray(parsed)) return [];
    return parsed.filter((entry): entry is string => typeof entry === "string").slice(0, recentLimit);
  } catch {
    return [];
  }
}
