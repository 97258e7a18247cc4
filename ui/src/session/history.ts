export const historyLimit = 120;

// Appends entry, dropping the oldest entries so that at most historyLimit remain.
export function pushCapped(stack: readonly string[], entry: string): string[] {
  return [...stack.slice(-(historyLimit - 1)), entry];
}
