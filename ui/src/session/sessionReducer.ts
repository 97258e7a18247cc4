import type { DocumentRecord } from "../backend/documentRecord";
import { welcomeMarkdown } from "../backend/welcomeMarkdown";
import { sanitizeFileName } from "../files/sanitizeFileName";
import { withoutMarkdownExtension } from "../files/markdownName";
import { fileNameFromPath } from "./fileNameFromPath";
import { emptyHistory, popNewest, pushCapped, type HistoryStack } from "./history";
import { detectLineBreak, toEditorText, type LineBreak } from "./lineBreaks";
import { rememberRecent } from "./recentFiles";

export interface SessionDocument {
  // Changes with every load, so that a late answer can tell whether its document is
  // still the current one.
  id: number;
  name: string;
  path: string;
  // Line feeds only; lineBreak is what the file uses.
  content: string;
  lineBreak: LineBreak;
  // The file was not valid UTF-8: rewriting it unasked would destroy the bytes the page
  // could not show.
  autosaveOff: boolean;
}

export interface SessionState {
  document: SessionDocument;
  savedContent: string;
  undoStack: HistoryStack;
  redoStack: HistoryStack;
  notice: string;
  recentFiles: readonly string[];
  isRenaming: boolean;
  renameText: string;
}

export type SessionAction =
  // fromWrite: the record is what a save just wrote, so its text is the page's own.
  | { type: "load"; record: DocumentRecord | null | undefined; notice?: string; fromWrite?: boolean }
  | { type: "update"; content: string }
  | { type: "undo" }
  | { type: "redo" }
  | { type: "notice"; text: string }
  | { type: "startRename" }
  | { type: "renameText"; text: string }
  | { type: "cancelRename" }
  | { type: "commitRename" }
  // written: the editor text the save sent, for the document documentId.
  | { type: "saved"; record: DocumentRecord; documentId: number; written: string }
  | { type: "autosaved"; record: DocumentRecord | null; documentId: number; path: string };

export function initialSession(recentFiles: readonly string[]): SessionState {
  return {
    document: {
      id: 0,
      name: "Untitled.md",
      path: "",
      content: welcomeMarkdown,
      lineBreak: "\n",
      autosaveOff: false,
    },
    savedContent: welcomeMarkdown,
    undoStack: emptyHistory,
    redoStack: emptyHistory,
    notice: "",
    recentFiles,
    isRenaming: false,
    renameText: "",
  };
}

export function isDirty(state: SessionState): boolean {
  return state.document.content !== state.savedContent;
}

export function shownName(document: Pick<SessionDocument, "name" | "path">): string {
  return document.name || fileNameFromPath(document.path);
}

function documentFromRecord(record: DocumentRecord, id: number, fromWrite: boolean): SessionDocument {
  const path = record.path ?? "";
  const rawContent = record.content ?? "";
  return {
    id,
    name: record.name || fileNameFromPath(path),
    path,
    content: toEditorText(rawContent),
    lineBreak: detectLineBreak(rawContent),
    autosaveOff: !fromWrite && path !== "" && record.lossy === true,
  };
}

function openedNotice(document: SessionDocument): string {
  if (!document.path) return "";
  if (document.autosaveOff) {
    return `Opened ${document.name} — autosave is off: the file is not valid UTF-8 and saving would replace the unreadable bytes`;
  }
  return `Opened ${document.name}`;
}

function load(
  state: SessionState,
  record: DocumentRecord,
  notice: string | undefined,
  fromWrite: boolean,
): SessionState {
  const document = documentFromRecord(record, state.document.id + 1, fromWrite);
  return {
    ...state,
    document,
    savedContent: document.content,
    undoStack: emptyHistory,
    redoStack: emptyHistory,
    isRenaming: false,
    renameText: "",
    notice: notice ?? openedNotice(document),
    recentFiles: rememberRecent(state.recentFiles, document.path),
  };
}

function withContent(state: SessionState, content: string): SessionDocument {
  return { ...state.document, content };
}

export function sessionReducer(state: SessionState, action: SessionAction): SessionState {
  switch (action.type) {
    case "load":
      if (!action.record) return state;
      return load(state, action.record, action.notice, action.fromWrite ?? false);
    case "update":
      if (action.content === state.document.content) return state;
      return {
        ...state,
        document: withContent(state, action.content),
        undoStack: pushCapped(state.undoStack, state.document.content),
        redoStack: emptyHistory,
      };
    case "undo": {
      const popped = popNewest(state.undoStack);
      if (!popped) return state;
      return {
        ...state,
        document: withContent(state, popped[0]),
        undoStack: popped[1],
        redoStack: pushCapped(state.redoStack, state.document.content),
      };
    }
    case "redo": {
      const popped = popNewest(state.redoStack);
      if (!popped) return state;
      return {
        ...state,
        document: withContent(state, popped[0]),
        redoStack: popped[1],
        undoStack: pushCapped(state.undoStack, state.document.content),
      };
    }
    case "notice":
      return { ...state, notice: action.text };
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
        state.document.id === action.documentId && state.document.content !== action.written;
      if (!typedMeanwhile) {
        const saved = load(state, action.record, undefined, true);
        return { ...saved, notice: `Saved ${saved.document.name}` };
      }
      // Keep what was typed while the back end wrote: the document moves to the file it
      // was written to and stays dirty until the newer text is written as well.
      const written = documentFromRecord(action.record, state.document.id, true);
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
      return { ...state, savedContent: toEditorText(record.content ?? ""), notice: `Autosaved ${record.name}` };
    }
  }
}
