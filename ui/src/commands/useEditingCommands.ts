import { useMemo, type Dispatch, type RefObject } from "react";
import type { SessionAction, SessionState } from "../session/sessionReducer";
import { askImage, askVideo } from "./mediaPrompts";
import * as snippets from "./snippets";
import { insertSnippet, toggleLinePrefix, wrapSelection, type TextEdit } from "./textEdits";

export interface EditingCommands {
  wrap(before: string, after?: string, placeholder?: string): void;
  togglePrefix(prefix: string): void;
  snippet(text: string, selectionOffset?: number, selectionLength?: number): void;
  applyHeading(level: string): void;
  insertInlineCode(): void;
  insertChecklist(): void;
  insertCallout(): void;
  insertRule(): void;
  insertLink(): void;
  insertReferenceLink(): void;
  insertImage(): void;
  insertVideo(): void;
  insertTable(): void;
  undo(): void;
  redo(): void;
}

type Edit = (text: string, start: number, end: number) => TextEdit;

export function useEditingCommands(
  editorRef: RefObject<HTMLTextAreaElement | null>,
  session: RefObject<SessionState>,
  dispatch: Dispatch<SessionAction>,
): EditingCommands {
  return useMemo(() => {
    // Focus and selection wait for the next frame: set any earlier, they would be undone
    // when the editor's text is replaced by the new content.
    const focusEditor = (selection?: TextEdit["selection"]) => {
      requestAnimationFrame(() => {
        const editor = editorRef.current;
        if (!editor) return;
        editor.focus();
        if (selection) editor.setSelectionRange(selection.start, selection.end);
      });
    };

    const apply = (edit: Edit) => {
      const editor = editorRef.current;
      if (!editor) return;
      const result = edit(session.current.document.content, editor.selectionStart, editor.selectionEnd);
      dispatch({ type: "update", content: result.content });
      focusEditor(result.selection);
    };

    const wrap = (before: string, after = before, placeholder = "") =>
      apply((text, start, end) => wrapSelection(text, start, end, before, after, placeholder));
    const togglePrefix = (prefix: string) =>
      apply((text, start, end) => toggleLinePrefix(text, start, end, prefix));
    const snippet = (text: string, selectionOffset = 0, selectionLength = 0) =>
      apply((content, start, end) => insertSnippet(content, start, end, text, selectionOffset, selectionLength));

    const step = (stack: "undoStack" | "redoStack", type: "undo" | "redo") => {
      if (session.current[stack].length === 0) return;
      dispatch({ type });
      focusEditor();
    };

    return {
      wrap,
      togglePrefix,
      snippet,
      applyHeading: (level) => {
        const prefix = snippets.headingPrefix(level);
        if (prefix) togglePrefix(prefix);
      },
      insertInlineCode: () => wrap(...snippets.inlineCode),
      insertChecklist: () => snippet(snippets.checklistSnippet),
      insertCallout: () => snippet(snippets.calloutSnippet),
      insertRule: () => snippet(snippets.ruleSnippet),
      insertLink: () => wrap(...snippets.link),
      insertReferenceLink: () => snippet(snippets.referenceLinkSnippet),
      insertImage: () => {
        const answer = askImage();
        if (answer) snippet(snippets.imageSnippet(answer.label, answer.address));
      },
      insertVideo: () => {
        const answer = askVideo();
        if (answer) snippet(snippets.videoSnippet(answer.label, answer.address));
      },
      insertTable: () => snippet(snippets.tableSnippet, ...snippets.tableSelection),
      undo: () => step("undoStack", "undo"),
      redo: () => step("redoStack", "redo"),
    };
  }, [editorRef, session, dispatch]);
}
