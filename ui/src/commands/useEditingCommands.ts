import { useMemo } from "react";
import type { EditorHolder } from "../editor/editorHolder";
import { selectedTextOf, selectionEditTransaction } from "./selectedText";
import type { HistoryStep } from "../editor/undoHistory";
import { askImage, askVideo } from "./mediaPrompts";
import * as snippets from "./snippets";
import { insertSnippet, toggleLinePrefix, wrapSelection, type SelectedText, type SelectionEdit } from "./selectionEdits";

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
  find(): void;
  replace(): void;
}

type Edit = (editor: SelectedText) => SelectionEdit;

export function useEditingCommands(editor: EditorHolder): EditingCommands {
  return useMemo(() => {
    // Focus waits for the next frame, as the commands run from toolbar clicks and key
    // presses whose own focus handling comes first.
    const focusEditor = () => requestAnimationFrame(() => editor.focus());

    const apply = (edit: Edit) => {
      if (!editor.isShown) return;
      const { current } = editor;
      editor.dispatch(selectionEditTransaction(current, edit(selectedTextOf(current))));
      focusEditor();
    };

    const wrap = (before: string, after = before, placeholder = "") =>
      apply((selected) => wrapSelection(selected, before, after, placeholder));
    const togglePrefix = (prefix: string) => apply((selected) => toggleLinePrefix(selected, prefix));
    const snippet = (text: string, selectionOffset = 0, selectionLength = 0) =>
      apply((selected) => insertSnippet(selected, text, selectionOffset, selectionLength));

    const step = (step: HistoryStep) => {
      if (editor.step(step)) focusEditor();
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
      undo: () => step("undo"),
      redo: () => step("redo"),
      find: () => editor.openSearch(false),
      replace: () => editor.openSearch(true),
    };
  }, [editor]);
}
