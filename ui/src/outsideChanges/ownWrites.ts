import type { DocumentRecord, FileFacts } from "../backend/documentRecord";
import { versionOf } from "../session/sessionReducer";

/** The version of each file that the page's own last write left there. A write's answer
 *  reaches the session only after the next queued write has begun, so that write compares
 *  the file with this as well as with its document's version. */
export interface OwnWrites {
  note(record: DocumentRecord | null): void;
  latest(path: string): FileFacts | undefined;
}

export function createOwnWrites(): OwnWrites {
  const versions = new Map<string, FileFacts>();
  return {
    note(record) {
      const version = versionOf(record);
      if (record?.path && version) versions.set(record.path, version);
    },
    latest: (path) => versions.get(path),
  };
}

export function sameVersion(a: FileFacts | undefined, b: FileFacts | undefined): boolean {
  return a !== undefined && b !== undefined && a.modifiedAt === b.modifiedAt && a.size === b.size;
}
