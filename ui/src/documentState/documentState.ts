import { Text } from "@codemirror/state";
import type { DocumentRecord, FileFacts } from "../backend/documentRecord";
import { welcomeMarkdown } from "../text/welcomeMarkdown";
import { sanitizeFileName } from "../fileNames/sanitizeFileName";
import { withoutMarkdownExtension } from "../fileNames/markdownName";
import { fileNameFromPath } from "../fileNames/fileNameFromPath";
import { detectLineBreak, toEditorText, type LineBreak } from "../text/lineBreaks";
import { rememberRecent } from "../recent/recentFiles";

export interface OpenDocument {
  // Changes with every load, so that a late answer can tell whether its document is
  // still the current one.
  id: number;
  name: string;
  path: string;
  // Line feeds only; lineBreak is what the file uses. The editor's own text, shared with
  // it, so comparing and keeping it costs what changed rather than the document's length.
  content: Text;
  lineBreak: LineBreak;
  // The file was not valid UTF-8: rewriting it unasked would destroy the bytes the page
  // could not show.
  autosaveOff: boolean;
  // The file's version as this document last read or wrote it; absent when the back end
  // gave none (the offline stand-in), and then there is nothing to compare.
  version?: string;
  // Another program changed the file, or deleted or renamed it: autosave is paused until
  // Save, Save as or opening the file again.
  outsideChange?: OutsideChange;
  // The stored draft brought back at start: its text is the user's though nobody typed yet.
  restoredDraft?: boolean;
  // A document without a file that an earlier keep wrote to the recovered folder: that copy
  // is written again, so that copies do not pile up.
  recoveredCopy?: string;
}

export type OutsideChange = "changed" | "gone";

export interface DocumentState {
  document: OpenDocument;
  savedContent: Text;
  // How many steps the editor's history holds (the history itself lives in the editor).
  undoDepth: number;
  redoDepth: number;
  notice: string;
  // The notice says where edits were kept: a routine autosave notice does not replace it
  // before the user edits again, or it would stand for a moment only.
  noticeStays: boolean;
  recentFiles: readonly string[];
  // Recent files found gone when the user tried to open them: their entries offer removal.
  missingRecent: readonly string[];
  isRenaming: boolean;
  renameText: string;
}

export type DocumentAction =
  // kept: where the edits of the document it replaces were kept, said after its own notice.
  | { type: "load"; record: DocumentRecord | null | undefined; notice?: string; kept?: string; draft?: { recoveredCopy?: string } }
  // The editor changed the text of document documentId (typing, a command, undo or redo).
  | { type: "edited"; documentId: number; content: Text; undoDepth: number; redoDepth: number }
  // routine: an autosave's own notice; stays: one the user must get to read (see noticeStays).
  | { type: "notice"; text: string; routine?: boolean; stays?: boolean }
  // The recent file at path is no longer there; forgetRecent takes it off the list.
  | { type: "recentMissing"; path: string }
  | { type: "forgetRecent"; path: string }
  | { type: "startRename" }
  | { type: "renameText"; text: string }
  | { type: "cancelRename" }
  | { type: "commitRename" }
  // written: the editor text the save or autosave sent, for the document documentId.
  | { type: "saved"; record: DocumentRecord; documentId: number; written: Text }
  | { type: "autosaved"; record: DocumentRecord | null; documentId: number; path: string; written: Text }
  | { type: "outsideChange"; documentId: number; change: OutsideChange }
  // The file of document documentId read again after another program changed it; written:
  // the editor's text, already holding the record's.
  | { type: "reloaded"; record: DocumentRecord; documentId: number; written: Text };

function textOf(text: string): Text {
  return Text.of(text.split("\n"));
}

export function initialDocumentState(recentFiles: readonly string[]): DocumentState {
  const welcome = textOf(welcomeMarkdown);
  return {
    document: {
      id: 0,
      name: "Untitled.md",
      path: "",
      content: welcome,
      lineBreak: "\n",
      autosaveOff: false,
    },
    savedContent: welcome,
    undoDepth: 0,
    redoDepth: 0,
    notice: "",
    noticeStays: false,
    recentFiles,
    missingRecent: [],
    isRenaming: false,
    renameText: "",
  };
}

export function isDirty(state: DocumentState): boolean {
  return !state.document.content.eq(state.savedContent);
}

export function shownName(document: Pick<OpenDocument, "name" | "path">): string {
  return document.name || fileNameFromPath(document.path);
}

// The text a record holds; the written text itself when the record holds just that, so
// that the editor keeps its text and later comparisons with it stay cheap.
function recordText(rawContent: string, written: Text | undefined): Text {
  const text = toEditorText(rawContent);
  return written && written.length === text.length && written.toString() === text ? written : textOf(text);
}

export function versionOf(record: DocumentRecord | FileFacts | null | undefined): string | undefined {
  return typeof record?.version === "string" && record.version ? record.version : undefined;
}

function documentFromRecord(record: DocumentRecord, id: number, written?: Text): OpenDocument {
  const path = record.path ?? "";
  const rawContent = record.content ?? "";
  const fromWrite = written !== undefined;
  return {
    id,
    name: record.name || fileNameFromPath(path),
    path,
    content: recordText(rawContent, written),
    lineBreak: detectLineBreak(rawContent),
    autosaveOff: !fromWrite && path !== "" && record.lossy === true,
    version: path ? versionOf(record) : undefined,
  };
}

function outsideChangeNotice(name: string, change: OutsideChange): string {
  return change === "changed"
    ? `${name} changed on disk — autosave is paused. Save to keep your version, or reopen the file to take the other`
    : `${name} was deleted or renamed on disk — autosave is paused. Save to write it back`;
}

function openedNotice(document: OpenDocument): string {
  if (!document.path) return "";
  if (document.autosaveOff) {
    return `Opened ${document.name} — autosave is off: the file is not valid UTF-8 and saving would replace the unreadable bytes`;
  }
  return `Opened ${document.name}`;
}

function load(
  state: DocumentState,
  record: DocumentRecord,
  notice: string | undefined,
  written?: Text,
): DocumentState {
  const document = documentFromRecord(record, state.document.id + 1, written);
  // The editor's own text written and read back (a save, a Save as) keeps the editor's
  // history; any other text starts a fresh one.
  const sameText = document.content === state.document.content;
  return {
    ...state,
    document,
    savedContent: document.content,
    undoDepth: sameText ? state.undoDepth : 0,
    redoDepth: sameText ? state.redoDepth : 0,
    isRenaming: false,
    renameText: "",
    notice: notice ?? openedNotice(document),
    noticeStays: false,
    recentFiles: rememberRecent(state.recentFiles, document.path),
    missingRecent: state.missingRecent.filter((path) => path !== document.path),
  };
}

// "notes.md is no longer at /home/ann/docs: it was moved or deleted"
function missingNotice(path: string): string {
  const name = fileNameFromPath(path);
  const withSeparator = path.slice(0, path.length - name.length);
  // A root ("/", "C:\") keeps its separator.
  const folder = /^(?:[\\/]|[A-Za-z]:[\\/])$/.test(withSeparator) ? withSeparator : withSeparator.slice(0, -1);
  return `${name} is no longer at ${folder}: it was moved or deleted`;
}

export function documentReducer(state: DocumentState, action: DocumentAction): DocumentState {
  switch (action.type) {
    case "load": {
      if (!action.record) return state;
      const loaded = load(state, action.record, action.notice);
      const document = action.draft
        ? { ...loaded.document, restoredDraft: true, recoveredCopy: action.draft.recoveredCopy }
        : loaded.document;
      const notice = action.kept ? [loaded.notice, action.kept].filter(Boolean).join(" · ") : loaded.notice;
      return { ...loaded, document, notice, noticeStays: action.kept !== undefined };
    }
    case "edited":
      if (action.documentId !== state.document.id) return state;
      if (
        action.undoDepth === state.undoDepth &&
        action.redoDepth === state.redoDepth &&
        action.content.eq(state.document.content)
      ) {
        return state;
      }
      return {
        ...state,
        document: { ...state.document, content: action.content },
        noticeStays: false,
        undoDepth: action.undoDepth,
        redoDepth: action.redoDepth,
      };
    case "notice":
      if (action.routine && state.noticeStays) return state;
      return { ...state, notice: action.text, noticeStays: action.stays === true };
    case "recentMissing":
      return {
        ...state,
        notice: missingNotice(action.path),
        noticeStays: false,
        missingRecent: state.missingRecent.includes(action.path) ? state.missingRecent : [...state.missingRecent, action.path],
      };
    case "forgetRecent":
      return {
        ...state,
        notice: `Removed ${fileNameFromPath(action.path)} from Recent`,
        noticeStays: false,
        recentFiles: state.recentFiles.filter((path) => path !== action.path),
        missingRecent: state.missingRecent.filter((path) => path !== action.path),
      };
    case "startRename":
      return {
        ...state,
        isRenaming: true,
        renameText: withoutMarkdownExtension(shownName(state.document)),
      };
    case "renameText":
      return { ...state, renameText: action.text };
    case "cancelRename":
      return { ...state, isRenaming: false, renameText: "" };
    case "commitRename": {
      // The input's loss of focus follows Enter and Escape; only the first counts.
      if (!state.isRenaming) return state;
      const name = sanitizeFileName(state.renameText, state.document.name);
      return {
        ...state,
        document: { ...state.document, name },
        isRenaming: false,
        renameText: "",
        notice: state.document.path ? "Name updated for the next Save as" : `Renamed to ${name}`,
      };
    }
    case "saved": {
      const typedMeanwhile =
        state.document.id === action.documentId && !state.document.content.eq(action.written);
      if (!typedMeanwhile) {
        const saved = load(state, action.record, undefined, action.written);
        return { ...saved, notice: `Saved ${saved.document.name}` };
      }
      // Keep what was typed while the back end wrote: the document moves to the file it
      // was written to and stays dirty until the newer text is written as well.
      const written = documentFromRecord(action.record, state.document.id, action.written);
      return {
        ...state,
        document: { ...written, content: state.document.content },
        savedContent: written.content,
        isRenaming: false,
        renameText: "",
        notice: `Saved ${written.name}`,
        recentFiles: rememberRecent(state.recentFiles, written.path),
      };
    }
    case "autosaved": {
      const { record } = action;
      if (!record || record.path !== action.path) return state;
      if (state.document.id !== action.documentId || state.document.path !== action.path) return state;
      return {
        ...state,
        document: { ...state.document, version: versionOf(record) },
        savedContent: recordText(record.content ?? "", action.written),
        notice: state.noticeStays ? state.notice : `Autosaved ${record.name}`,
      };
    }
    case "outsideChange": {
      if (action.documentId !== state.document.id) return state;
      return {
        ...state,
        document: { ...state.document, outsideChange: action.change },
        notice: outsideChangeNotice(state.document.name, action.change),
      };
    }
    case "reloaded": {
      if (action.documentId !== state.document.id) return state;
      const reloaded = load(state, action.record, undefined, action.written);
      // A name typed for the next Save as stays; a file that is not UTF-8 is not rewritten.
      const document = { ...reloaded.document, name: state.document.name, autosaveOff: action.record.lossy === true };
      return { ...reloaded, document, undoDepth: 0, redoDepth: 0, notice: `Reloaded ${document.name}: it changed on disk` };
    }
  }
}
