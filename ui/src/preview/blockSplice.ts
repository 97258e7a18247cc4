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

export function applySplice(blocks: readonly string[], { at, removed, added }: BlockSplice): string[] {
  const next = blocks.slice();
  spliceInPlace(next, at, Math.min(removed, next.length - at), added);
  return next;
}
