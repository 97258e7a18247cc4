import { Annotation, StateField, Transaction, type ChangeSet, type EditorState, type TransactionSpec } from "@codemirror/state";

export const historyLimit = 1000;

// Keys typed or deleted closer together than this join one step, as a writer's words do.
export const stepPauseMs = 500;

export type HistoryStep = "undo" | "redo";

// Where the newest step may still grow: what kind of edit made it, when, and where its
// caret ended in the text it left.
interface OpenStep {
  readonly kind: "type" | "delete";
  readonly time: number;
  readonly at: number;
}

// Each entry holds the changes that turn the current text back into the text it stands
// for (the inverse of the edits that left it), so a step costs what the edits changed, not
// a copy of the document. Newest last.
export interface HistoryStacks {
  readonly undo: readonly ChangeSet[];
  readonly redo: readonly ChangeSet[];
  readonly open?: OpenStep;
}

// Marks the transactions that step through the history, so they are not recorded as edits.
const historyStepTaken = Annotation.define<HistoryStep>();

const empty: HistoryStacks = { undo: [], redo: [] };

const capped = (stack: readonly ChangeSet[], entry: ChangeSet) => [...stack, entry].slice(-historyLimit);

const isSpace = (text: string) => /^\s$/.test(text);

// What a transaction's edit may join: typing and deleting one stretch of text at a time.
// A paste, a command or an edit at several places is always a step of its own.
function openStepOf(tr: Transaction): OpenStep | undefined {
  const kind = tr.isUserEvent("input.type") ? "type" : tr.isUserEvent("delete") ? "delete" : undefined;
  if (!kind) return undefined;
  let count = 0;
  let at = 0;
  tr.changes.iterChanges((_fromA, _toA, fromB, toB) => {
    count += 1;
    at = kind === "type" ? toB : fromB;
  });
  if (count !== 1) return undefined;
  return { kind, time: tr.annotation(Transaction.time) ?? Date.now(), at };
}

// Whether an edit goes on the step before it: the same kind, without a pause, where the
// last one left off. A line break, or a word begun after a space, starts a step of its own,
// so undo takes back a word at a time.
function joins(open: OpenStep | undefined, next: OpenStep, tr: Transaction): boolean {
  if (!open || open.kind !== next.kind || next.time - open.time >= stepPauseMs) return false;
  let joined = false;
  tr.changes.iterChanges((fromA, toA, _fromB, _toB, inserted) => {
    if (next.kind === "delete") {
      joined = toA === open.at || fromA === open.at;
      return;
    }
    const text = inserted.toString();
    const before = tr.startState.doc.sliceString(fromA - 1, fromA);
    const startsWord = text !== "" && !isSpace(text[0]) && (before === "" || isSpace(before));
    joined = fromA === open.at && toA === fromA && !text.includes("\n") && !startsWord;
  });
  return joined;
}

/** The editor's undo and redo stacks, built from each transaction's changes. */
export const historyField = StateField.define<HistoryStacks>({
  create: () => empty,
  update(stacks, tr) {
    // A change kept out of the history (the file as another program left it, read in
    // under the caret) starts a fresh one: the older steps would undo that program's text.
    if (tr.docChanged && tr.annotation(Transaction.addToHistory) === false) return empty;
    const step = tr.annotation(historyStepTaken);
    const inverse = () => tr.changes.invert(tr.startState.doc);
    if (step === "undo") return { undo: stacks.undo.slice(0, -1), redo: capped(stacks.redo, inverse()) };
    if (step === "redo") return { redo: stacks.redo.slice(0, -1), undo: capped(stacks.undo, inverse()) };
    if (!tr.docChanged) {
      // The caret moved away: what is typed there next is a step of its own.
      const moved = stacks.open && tr.selection && tr.selection.main.head !== stacks.open.at;
      return moved ? { ...stacks, open: undefined } : stacks;
    }
    // A change that leaves the text as it was (a word replaced by itself) is no step.
    if (tr.newDoc.eq(tr.startState.doc)) return stacks;
    const open = openStepOf(tr);
    const newest = stacks.undo[stacks.undo.length - 1];
    if (open && newest && joins(stacks.open, open, tr)) {
      // The joined step turns the text back past this edit first, then past the ones before.
      return { undo: [...stacks.undo.slice(0, -1), inverse().compose(newest)], redo: [], open };
    }
    return { undo: capped(stacks.undo, inverse()), redo: [], open };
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
