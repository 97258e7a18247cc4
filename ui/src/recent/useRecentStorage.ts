import { useEffect, useRef } from "react";
import { storageKeys } from "../storage/storage";

// Stores the recent list whenever it changes, and only then: the list read at start is
// not written back.
export function useRecentStorage(recentFiles: readonly string[]): void {
  const stored = useRef(recentFiles);
  useEffect(() => {
    if (stored.current === recentFiles) return;
    stored.current = recentFiles;
    window.localStorage.setItem(storageKeys.recent, JSON.stringify(recentFiles));
  }, [recentFiles]);
}
