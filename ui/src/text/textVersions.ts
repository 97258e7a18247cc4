import type { Text, Transaction } from "@codemirror/state";
import { composeEdits, type TextEdit } from "./textEdit";

// Each text an editor change made, with the text it was made from and the range the change
// covered, so that what follows the editor's text (the preview) takes a key's change as it
// was made rather than by comparing two whole texts. Texts made otherwise (a document
// opened) are not known here.
const madeFrom = new WeakMap<Text, { before: Text; edit: TextEdit }>();

/** Remembers how a transaction that changed the text made its new text. */
export function recordChange(transaction: Transaction): void {
  let from = Infinity;
  let toA = 0;
  let toB = 0;
  transaction.changes.iterChangedRanges((fromA, endA, _fromB, endB) => {
    from = Math.min(from, fromA);
    toA = Math.max(toA, endA);
    toB = Math.max(toB, endB);
  });
  if (from === Infinity) return;
  madeFrom.set(transaction.newDoc, { before: transaction.startState.doc, edit: { from, toA, toB } });
}

// How many recorded changes a look-up follows back before it gives up.
const longestChain = 64;

/** The change from before to after when after was made from before by recorded changes;
 *  undefined when that is not known. */
export function changeBetween(before: Text, after: Text): TextEdit | undefined {
  const steps: { edit: TextEdit; madeLength: number }[] = [];
  for (let text = after; text !== before; ) {
    const step = madeFrom.get(text);
    if (!step || steps.length === longestChain) return undefined;
    steps.push({ edit: step.edit, madeLength: text.length });
    text = step.before;
  }
  if (steps.length === 0) return { from: 0, toA: 0, toB: 0 };
  let edit = steps[steps.length - 1].edit;
  for (let i = steps.length - 2; i >= 0; i -= 1) edit = composeEdits(edit, steps[i].edit, steps[i + 1].madeLength);
  return edit;
}

// The last text turned into a string, and that string: the next one is made from it.
let lastString: { text: Text; string: string } | undefined;

/** text as one string: made from the last text asked for when text was made from it, at
 *  the cost of the change (the engine joins the pieces without copying them). */
export function stringOf(text: Text): string {
  if (lastString?.text === text) return lastString.string;
  const edit = lastString && changeBetween(lastString.text, text);
  const before = lastString?.string;
  const string =
    edit && before !== undefined
      ? before.slice(0, edit.from) + text.sliceString(edit.from, edit.toB) + before.slice(edit.toA)
      : text.toString();
  lastString = { text, string };
  return string;
}
