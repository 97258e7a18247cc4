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

// The bound methods of the back end that the page calls. Each answers with a promise
// that rejects with the back end's error text (a plain string) when the call fails.
export interface Backend {
  GetStartupDocument(): Promise<DocumentRecord | null>;
  NewDocument(): Promise<DocumentRecord>;
  OpenMarkdownDialog(): Promise<DocumentRecord | null>;
  OpenMarkdownPath(path: string): Promise<DocumentRecord>;
  SaveMarkdown(path: string, content: string): Promise<DocumentRecord>;
  SaveMarkdownAs(suggestedPath: string, content: string): Promise<DocumentRecord | null>;
}
