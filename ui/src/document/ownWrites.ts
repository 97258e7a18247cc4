import type { DocumentRecord } from "../backend/documentRecord";
import { versionOf } from "../documentState/documentState";

// Versions of one file that the page's own writes wrote over, a few hundred autosaves back.
const replacedKept = 256;

/** The versions of each file that the page's own writes left there. A write's answer reaches
 *  the session only after the next queued write has begun, so that write expects the file to
 *  be what the last write left, when its document's version is one the page wrote over. */
export interface OwnWrites {
  // over: the version the write expected to find (and replaced).
  note(record: DocumentRecord | null, over?: string): void;
  latest(path: string): string | undefined;
  // The version a write of path should find, given its document's.
  expected(path: string, documentVersion: string | undefined): string | undefined;
}

export function createOwnWrites(): OwnWrites {
  const files = new Map<string, { latest: string; replaced: Set<string> }>();
  return {
    note(record, over) {
      const version = versionOf(record);
      if (!record?.path || !version) return;
      const file = files.get(record.path) ?? { latest: version, replaced: new Set<string>() };
      if (file.latest !== version) file.replaced.add(file.latest);
      if (over) file.replaced.add(over);
      for (const old of file.replaced) {
        if (file.replaced.size <= replacedKept) break;
        file.replaced.delete(old);
      }
      file.latest = version;
      files.set(record.path, file);
    },
    latest: (path) => files.get(path)?.latest,
    expected(path, documentVersion) {
      const file = files.get(path);
      // A version once written over never comes back: the page's own later one is there.
      if (file && documentVersion && file.replaced.has(documentVersion)) return file.latest;
      return documentVersion;
    },
  };
}

export function sameVersion(a: string | undefined, b: string | undefined): boolean {
  return a !== undefined && b !== undefined && a === b;
}
