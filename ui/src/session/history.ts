import { diffTexts, applyTextDiff, type TextDiff } from "./textDiff";

export const historyLimit = 120;

// A stack of whole texts, newest last, stored compactly: only the newest text is kept
// whole; each older one is kept as what sets it apart from its newer neighbour. A step
// of typing then costs a few bytes instead of a copy of the document.
export interface HistoryStack {
  readonly length: number;
  readonly newest: string | undefined;
  // diffs[i] turns entry i + 1 back into entry i.
  readonly diffs: readonly TextDiff[];
}

export const emptyHistory: HistoryStack = { length: 0, newest: undefined, diffs: [] };

// Appends entry, dropping the oldest entries so that at most historyLimit remain.
export function pushCapped(stack: HistoryStack, entry: string): HistoryStack {
  if (stack.newest === undefined) return { length: 1, newest: entry, diffs: [] };
  const diffs = [...stack.diffs, diffTexts(entry, stack.newest)].slice(-(historyLimit - 1));
  return { length: diffs.length + 1, newest: entry, diffs };
}

// The newest entry and the stack without it; nothing for an empty stack.
export function popNewest(stack: HistoryStack): [string, HistoryStack] | undefined {
  const { newest, diffs } = stack;
  if (newest === undefined) return undefined;
  if (diffs.length === 0) return [newest, emptyHistory];
  const rest = { length: diffs.length, newest: applyTextDiff(newest, diffs[diffs.length - 1]), diffs: diffs.slice(0, -1) };
  return [newest, rest];
}

// Every entry as a whole text, oldest first.
export function historyTexts(stack: HistoryStack): string[] {
  const texts: string[] = [];
  let current = stack;
  for (let popped = popNewest(current); popped; popped = popNewest(current)) {
    texts.unshift(popped[0]);
    current = popped[1];
  }
  return texts;
}
