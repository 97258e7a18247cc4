import { spliceInPlace } from "./spliceInPlace";

// Blocks [at, at + removed) of a preview gave way to added. removed may run past the
// end, to replace all blocks from at on.
export interface BlockSplice {
  at: number;
  removed: number;
  added: string[];
}

// The splice putting added in place of blocks [at, at + removed) of a preview whose
// block i is blockAt(i), less the blocks at both ends that stay the same.
export function narrowSplice(blockAt: (index: number) => string, at: number, removed: number, added: readonly string[]): BlockSplice {
  let head = 0;
  while (head < removed && head < added.length && blockAt(at + head) === added[head]) head += 1;
  let tail = 0;
  while (tail < removed - head && tail < added.length - head && blockAt(at + removed - 1 - tail) === added[added.length - 1 - tail]) {
    tail += 1;
  }
  return { at: at + head, removed: removed - head - tail, added: added.slice(head, added.length - tail) };
}

// Each list of blocks applySplice made, with the list and the splice it was made from, so
// that what follows the blocks takes the splice as it was made instead of comparing the
// lists, a pass over thousands of blocks in a long document.
const madeBy = new WeakMap<readonly string[], { before: readonly string[]; splice: BlockSplice }>();

export function applySplice(blocks: readonly string[], { at, removed, added }: BlockSplice): string[] {
  const next = blocks.slice();
  const splice = { at, removed: Math.min(removed, next.length - at), added };
  spliceInPlace(next, splice.at, splice.removed, added);
  madeBy.set(next, { before: blocks, splice });
  return next;
}

/** The splice that made after from before, when applySplice did; undefined otherwise. */
export function spliceBetween(before: readonly string[], after: readonly string[]): BlockSplice | undefined {
  const made = madeBy.get(after);
  return made?.before === before ? made.splice : undefined;
}
