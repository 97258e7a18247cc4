import { Annotation, StateEffect, StateField, Transaction, type ChangeSet, type EditorState, type TransactionSpec } from "@codemirror/state";

export const historyLimit = 120;

export type HistoryStep = "undo" | "redo";

// Each entry holds the changes that turn the current text back into the text it stands
// for (the inverse of the edit that left it), so a step costs what the edit changed, not
// a copy of the document. Newest last.
export interface HistoryStacks {
  readonly undo: readonly ChangeSet[];
  readonly redo: readonly ChangeSet[];
}

// Marks the transactions that step through the history, so they are not recorded as edits.
const historyStepTaken = Annotation.define<HistoryStep>();

/** Empties both stacks: every load of a document does. */
export const clearHistory = StateEffect.define<null>();

const empty: HistoryStacks = { undo: [], redo: [] };

const capped = (stack: readonly ChangeSet[], entry: ChangeSet) => [...stack, entry].slice(-historyLimit);

/** The editor's undo and redo stacks, built from each transaction's changes. */
export const historyField = StateField.define<HistoryStacks>({
  create: () => empty,
  update(stacks, tr) {
    if (tr.effects.some((effect) => effect.is(clearHistory))) return empty;
    const step = tr.annotation(historyStepTaken);
    const inverse = () => tr.changes.invert(tr.startState.doc);
    if (step === "undo") return { undo: stacks.undo.slice(0, -1), redo: capped(stacks.redo, inverse()) };
    if (step === "redo") return { redo: stacks.redo.slice(0, -1), undo: capped(stacks.undo, inverse()) };
    // A change that leaves the text as it was (a word replaced by itself) is no step.
    if (!tr.docChanged || tr.newDoc.eq(tr.startState.doc)) return stacks;
    return { undo: capped(stacks.undo, inverse()), redo: [] };
  },
});

/** The transaction that takes one step back (undo) or forward (redo); nothing when there is none. */
export function historyStepSpec(state: EditorState, step: HistoryStep): TransactionSpec | undefined {
  const stack = state.field(historyField)[step];
  const changes = stack[stack.length - 1];
  if (!changes) return undefined;
  // Redo leaves the caret after the text it brought back, where the edit had left it, so
  // the next key goes on from there.
  let end: number | undefined;
  if (step === "redo") changes.iterChangedRanges((_fromA, _toA, _fromB, toB) => (end = toB));
  return {
    changes,
    selection: end === undefined ? undefined : { anchor: end },
    annotations: [historyStepTaken.of(step), Transaction.userEvent.of(step)],
    scrollIntoView: true,
  };
}

/** How many steps each stack holds. */
export function historyDepths(state: EditorState): { undoDepth: number; redoDepth: number } {
  const { undo, redo } = state.field(historyField);
  return { undoDepth: undo.length, redoDepth: redo.length };
}
