// A document as the back end sends it; the offline back end fills only the first three.
export interface DocumentRecord {
  path: string;
  name: string;
  content: string;
  modifiedAt?: string;
  size?: number;
  // Which version of the file this is, as the back end tells them apart (identity, size and
  // times to the nanosecond). Opaque: the page only compares it and sends it back.
  version?: string;
  // True when bytes of the file were not UTF-8 and arrive replaced by U+FFFD; only the back
  // end can tell them from a U+FFFD the file holds itself.
  lossy?: boolean;
}

// What a look at a file tells the page: its version, in the same form as a record's.
export interface FileFacts {
  modifiedAt: string;
  size: number;
  version?: string;
}

// A save given a version found another one there (or none) and wrote nothing.
export interface NotSaved {
  notSaved: "changed on disk" | "gone from disk";
}

export function isNotSaved(answer: DocumentRecord | NotSaved): answer is NotSaved {
  return "notSaved" in answer;
}

// The bound methods of the back end that the page calls. Each answers with a promise
// that rejects with the back end's error text (a plain string) when the call fails.
export interface Backend {
  GetStartupDocument(): Promise<DocumentRecord | null>;
  NewDocument(): Promise<DocumentRecord>;
  OpenMarkdownDialog(): Promise<DocumentRecord | null>;
  OpenMarkdownPath(path: string): Promise<DocumentRecord>;
  // Without a version, writes as asked (the user's Save). With one (autosave), writes only
  // while the file still is that version, and answers NotSaved when it is not.
  SaveMarkdown(path: string, content: string): Promise<DocumentRecord>;
  SaveMarkdown(path: string, content: string, version: string): Promise<DocumentRecord | NotSaved>;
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
  // The save dialog for an export opened on suggestedPath; null when cancelled.
  ChooseExportPath(suggestedPath: string, format: ExportFormat): Promise<string | null>;
  // Replaces the file at path by content whole, as a save does.
  WriteExportFile(path: string, content: string): Promise<null>;
  // Prints html, an export written for path, to a PDF there, with no dialog.
  ExportPdf(path: string, html: string): Promise<null>;
  // Converts markdown, the text of the document at documentPath ("" for one without a file,
  // whose pictures are then looked for beside path), to format with pandoc and puts it at
  // path; what pandoc warned about, such as a picture it could not include.
  ExportWithPandoc(path: string, format: PandocFormat, markdown: string, documentPath: string): Promise<string[]>;
  // The system's print dialog for html, an export written for documentPath; false when
  // the user cancelled it.
  PrintDocument(documentPath: string, html: string): Promise<boolean>;
  // Opens the file at path (absolute) with the desktop's default program for it, as a link
  // in the preview asks; rejects with what went wrong, as when there is no such file.
  OpenLinkedFile(path: string): Promise<null>;
  // Closes the window as its close button does: the page's close hook keeps what is unsaved.
  Quit(): Promise<null>;
}

// Word, OpenDocument and EPUB are written by pandoc from the Markdown text itself.
export type PandocFormat = "docx" | "odt" | "epub";
export type ExportFormat = "html" | "pdf" | PandocFormat;
