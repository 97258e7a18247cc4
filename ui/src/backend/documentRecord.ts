// A document as the back end sends it; the offline back end fills only the first three.
export interface DocumentRecord {
  path: string;
  name: string;
  content: string;
  modifiedAt?: string;
  size?: number;
  // True when bytes of the file were not UTF-8 and arrive replaced by U+FFFD; only the back
  // end can tell them from a U+FFFD the file holds itself.
  lossy?: boolean;
}

// What a look at a file tells the page: enough to see that it is no longer the version the
// page read or wrote, in the same form as a record's.
export interface FileFacts {
  modifiedAt: string;
  size: number;
}

// The bound methods of the back end that the page calls. Each answers with a promise
// that rejects with the back end's error text (a plain string) when the call fails.
export interface Backend {
  GetStartupDocument(): Promise<DocumentRecord | null>;
  NewDocument(): Promise<DocumentRecord>;
  OpenMarkdownDialog(): Promise<DocumentRecord | null>;
  OpenMarkdownPath(path: string): Promise<DocumentRecord>;
  SaveMarkdown(path: string, content: string): Promise<DocumentRecord>;
  SaveMarkdownAs(suggestedPath: string, content: string): Promise<DocumentRecord | null>;
  // A new file beside path, never over an existing one; the record of the file written.
  SaveMarkdownBeside(path: string, content: string): Promise<DocumentRecord>;
  // A new private file in the back end's recovered folder, named after name; its path.
  SaveMarkdownRecovered(name: string, content: string): Promise<string>;
  // What the last run left to be shown at this start ("Kept your edits in …"), once.
  TakeStartupNotices(): Promise<string[]>;
  // From now on "document:changed" tells of versions of this file that another program
  // made; "" watches nothing.
  WatchMarkdownPath(path: string): Promise<null>;
  // null when no file is at path.
  ExamineMarkdownPath(path: string): Promise<FileFacts | null>;
}
