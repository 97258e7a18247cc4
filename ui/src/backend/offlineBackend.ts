import type { Backend, DocumentRecord } from "./documentRecord";
import { lastPathSegment } from "../fileNames/pathSegments";
import { welcomeMarkdown } from "../text/welcomeMarkdown";

function record(name: string, path: string, content: string): Promise<DocumentRecord> {
  return Promise.resolve({ name, path, content });
}

const needsDesktop = "exporting and printing need the desktop program";

// Stands in for the desktop back end when the page runs in a plain browser: it never
// touches a file, fails only to keep edits in a file of its own, and keeps no state.
export const offlineBackend: Backend = {
  NewDocument: () => record("Untitled.md", "", welcomeMarkdown),
  GetStartupDocument: () => Promise.resolve(null),
  OpenMarkdownDialog: () => record("Example.md", "", welcomeMarkdown),
  OpenMarkdownPath: (path) => record(lastPathSegment(path), path, welcomeMarkdown),
  // Its records carry no version, so the page never sends one.
  SaveMarkdown: (path: string, content: string) => record(lastPathSegment(path), path, content),
  SaveMarkdownAs: (_suggestedPath, content) => record("Untitled.md", "", content),
  SaveMarkdownBeside: (path, content) => record(lastPathSegment(path), path, content),
  // It has no folder of its own: edits it cannot keep stay in the page's draft.
  SaveMarkdownRecovered: () => Promise.reject("there is no desktop back end to keep the edits in a file"),
  TakeStartupNotices: () => Promise.resolve([]),
  // Its records carry no file facts, so the page never compares and nothing needs watching.
  WatchMarkdownPath: () => Promise.resolve(null),
  ExamineMarkdownPath: () => Promise.resolve(null),
  ChooseExportPath: () => Promise.reject(needsDesktop),
  WriteExportFile: () => Promise.reject(needsDesktop),
  ExportPdf: () => Promise.reject(needsDesktop),
  ExportWithPandoc: () => Promise.reject(needsDesktop),
  PrintDocument: () => Promise.reject(needsDesktop),
  OpenLinkedFile: () => Promise.reject("opening a linked file needs the desktop program"),
  // A browser's tab is closed by the browser.
  Quit: () => Promise.resolve(null),
};
