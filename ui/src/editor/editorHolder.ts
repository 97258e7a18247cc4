import { openSearchPanel } from "@codemirror/search";
import { EditorState, Transaction, type Text, type TransactionSpec } from "@codemirror/state";
import { EditorView } from "@codemirror/view";
import { historyStepSpec, type HistoryStep } from "./undoHistory";
import "./adoptedStyles";
import { editorExtensions } from "./editorExtensions";
import { recordChange } from "../text/textVersions";
import { noteTyping } from "./typingBursts";

/** Told of every transaction that changed the text, with the document it belongs to. */
export type TextChanged = (transaction: Transaction, documentId: number) => void;

// Holds the editor's state for the life of the page. The view exists only while the editor is
// on screen; in "preview" mode the state lives on without it, so undo and redo still work.
export class EditorHolder {
  private state: EditorState;
  private view: EditorView | undefined;
  private documentId: number;

  constructor(
    content: Text,
    documentId: number,
    private readonly onTextChanged: TextChanged,
  ) {
    this.state = EditorState.create({ doc: content, extensions: editorExtensions });
    this.documentId = documentId;
  }

  /** The current state, view or not. */
  get current(): EditorState {
    return this.view?.state ?? this.state;
  }

  get isShown(): boolean {
    return this.view !== undefined;
  }

  /** Shows the editor in parent: a fresh view of the current state. */
  attach(parent: HTMLElement): void {
    this.view = new EditorView({
      state: this.state,
      parent,
      dispatchTransactions: (transactions, view) => {
        view.update(transactions);
        this.settle(transactions);
      },
    });
  }

  /** Takes the editor off screen, keeping its state. */
  detach(): void {
    if (!this.view) return;
    this.state = this.view.state;
    this.view.destroy();
    this.view = undefined;
  }

  dispatch(spec: TransactionSpec): void {
    if (this.view) {
      this.view.dispatch(spec);
    } else {
      const transaction = this.state.update(spec);
      this.state = transaction.state;
      this.settle([transaction]);
    }
  }

  /** Follows a load of the document: a new text starts a fresh editor; the editor's own
   *  text (a save, a Save as) and the same document change nothing, the history included. */
  follow(documentId: number, content: Text): void {
    if (documentId === this.documentId) return;
    this.documentId = documentId;
    if (content === this.current.doc) return;
    this.state = EditorState.create({ doc: content, extensions: editorExtensions });
    this.view?.setState(this.state);
  }

  /** Replaces the text by one change covering only the part that differs, so that the
   *  caret and the scroll stay near where they were; returns the editor's new text. */
  replaceKeepingPlace(text: string): Text {
    const old = this.current.doc.toString();
    const shorter = Math.min(old.length, text.length);
    let start = 0;
    while (start < shorter && old.charCodeAt(start) === text.charCodeAt(start)) start++;
    let end = 0;
    while (end < shorter - start && old.charCodeAt(old.length - 1 - end) === text.charCodeAt(text.length - 1 - end)) end++;
    if (start < old.length - end || start < text.length - end) {
      this.dispatch({
        changes: { from: start, to: old.length - end, insert: text.slice(start, text.length - end) },
        annotations: Transaction.addToHistory.of(false),
      });
    }
    return this.current.doc;
  }

  /** Takes one history step; false when there is none. */
  step(step: HistoryStep): boolean {
    const spec = historyStepSpec(this.current, step);
    if (!spec) return false;
    this.dispatch(spec);
    return true;
  }

  focus(): void {
    this.view?.focus();
  }

  /** Puts the caret at the start of line (counted from 0), shown at the editor's top. */
  goToLine(line: number): void {
    const { doc } = this.current;
    const { from } = doc.line(Math.min(Math.max(line, 0), doc.lines - 1) + 1);
    this.dispatch({ selection: { anchor: from }, effects: EditorView.scrollIntoView(from, { y: "start", yMargin: 14 }) });
  }

  /** Opens the search panel, with the focus in its replace field when asked. */
  openSearch(replace: boolean): void {
    const view = this.view;
    if (!view) return;
    openSearchPanel(view);
    if (replace) view.dom.querySelector<HTMLInputElement>(".cm-search input[name=replace]")?.select();
  }

  private settle(transactions: readonly Transaction[]): void {
    this.state = this.current;
    for (const transaction of transactions) {
      if (!transaction.docChanged) continue;
      recordChange(transaction);
      noteTyping(transaction);
      this.onTextChanged(transaction, this.documentId);
    }
  }
}
