import type { Text, Transaction } from "@codemirror/state";

// Keys typed less than this apart make one burst of typing, as a typist's keys do.
export const burstGapMs = 300;

const typedInBursts = new WeakSet<Text>();
let lastKeyAt = -Infinity;

/** Notes a transaction that changed the text: a key typed or deleted within burstGapMs of
 *  the one before marks its text as typed in a burst. */
export function noteTyping(transaction: Transaction, now = performance.now()): void {
  if (!transaction.isUserEvent("input.type") && !transaction.isUserEvent("delete")) return;
  if (now - lastKeyAt < burstGapMs) typedInBursts.add(transaction.newDoc);
  lastKeyAt = now;
}

/** Whether text was made by a key typed in a burst. */
export function typedInBurst(text: Text): boolean {
  return typedInBursts.has(text);
}
