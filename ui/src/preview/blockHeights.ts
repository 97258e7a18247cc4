import { narrowSplice, spliceBetween } from "./blockSplice";
import { spliceInPlace } from "./spliceInPlace";

// The height of each of the preview's top-level blocks: measured for those that have been on
// the page, estimated from their length for the others. The preview lays out only the blocks
// near its viewport; these heights stand in for the rest.

/** How a list of blocks changed: the blocks before head and the last tail blocks are kept. */
export interface BlocksEdit {
  head: number;
  tail: number;
  removed: number;
  added: number;
}

/** Blocks [from, to). */
export interface BlockRange {
  from: number;
  to: number;
}

// Before anything is measured: the preview's text at its width, about 100 characters of
// markup to a 25 px line.
const defaultPixelsPerCharacter = 0.25;

// Before anything is measured at a known width: a 25 px line of the preview's 15 px text
// holds a character per 7.5 px. Markup counted as text makes this an overestimate, so a
// first layout adds blocks rather than putting in ones it takes out again (a video taken
// out at once has still started loading).
const lineHeight = 25;
const characterWidth = 7.5;

// The height a character of markup stands for moves only once the measured blocks put it off
// by more than this. Each key re-measures the block typed in, which moves the measured ratio
// a little; followed at once, that moved every estimated block, and with them the padding
// standing in for them, which makes the web view repaint the whole preview.
const estimateTolerance = 0.02;

export function blocksEdit(old: readonly string[], next: readonly string[]): BlocksEdit {
  const { at, removed, added } = spliceBetween(old, next) ?? narrowSplice((index) => old[index], 0, old.length, next);
  return { head: at, tail: old.length - at - removed, removed, added: added.length };
}

export class BlockHeights {
  private blocks: readonly string[] = [];
  // NaN where a block has not been measured since it last changed.
  private measured: number[] = [];
  private measuredHeight = 0;
  private measuredLength = 0;
  private estimatedPerCharacter = defaultPixelsPerCharacter;
  // The measured ratio estimates are made with, NaN until something is measured.
  private measuredPerCharacter = NaN;
  // Where each block starts, recomputed in place once stale: a long document's list is
  // thousands long, and typing makes it stale a few times a key.
  private offsets = new Float64Array(1);
  private offsetsStale = false;

  get count(): number {
    return this.blocks.length;
  }

  /** Takes the next list of blocks, keeping what is known of the unchanged ones. */
  follow(next: readonly string[]): BlocksEdit {
    const edit = blocksEdit(this.blocks, next);
    if (edit.removed > 0 || edit.added > 0) {
      for (let i = edit.head; i < edit.head + edit.removed; i += 1) this.forget(i);
      spliceInPlace(this.measured, edit.head, edit.removed, new Array<number>(edit.added).fill(NaN));
      this.offsetsStale = true;
    }
    this.blocks = next;
    return edit;
  }

  /** Forgets every measurement, as when the preview's width changed to width. */
  forgetAll(width?: number): void {
    if (width) this.estimatedPerCharacter = (lineHeight * characterWidth) / width;
    this.measured.fill(NaN);
    this.measuredHeight = 0;
    this.measuredLength = 0;
    this.measuredPerCharacter = NaN;
    this.offsetsStale = true;
  }

  measure(index: number, height: number): void {
    const known = this.measured[index];
    if (known === height) return;
    this.forget(index);
    this.measured[index] = height;
    this.measuredHeight += height;
    this.measuredLength += this.blocks[index].length;
    this.offsetsStale = true;
  }

  heightOf(index: number): number {
    const known = this.measured[index];
    if (!Number.isNaN(known)) return known;
    return this.blocks[index].length * this.perCharacter();
  }

  private perCharacter(): number {
    if (this.measuredLength === 0) return this.estimatedPerCharacter;
    const now = this.measuredHeight / this.measuredLength;
    const held = this.measuredPerCharacter;
    if (!(Math.abs(now - held) <= held * estimateTolerance)) this.measuredPerCharacter = now;
    return this.measuredPerCharacter;
  }

  /** Where block index starts; index may be count, the end of the last block. */
  offsetOf(index: number): number {
    return this.allOffsets()[index];
  }

  get total(): number {
    return this.allOffsets()[this.blocks.length];
  }

  /** The blocks that reach into [top, bottom). */
  rangeAround(top: number, bottom: number): BlockRange {
    const offsets = this.allOffsets();
    const count = this.blocks.length;
    // The first block that ends below top, and the first that starts at bottom or lower.
    const from = Math.min(firstAbove(offsets, top, 1, count + 1) - 1, count);
    const to = Math.min(firstAbove(offsets, bottom - 1e-6, from, count + 1), count);
    return { from, to: Math.max(from, to) };
  }

  private forget(index: number): void {
    const known = this.measured[index];
    if (known === undefined || Number.isNaN(known)) return;
    this.measured[index] = NaN;
    this.measuredHeight -= known;
    this.measuredLength -= this.blocks[index].length;
  }

  private allOffsets(): Float64Array {
    if (this.offsetsStale) {
      this.offsetsStale = false;
      if (this.offsets.length !== this.blocks.length + 1) this.offsets = new Float64Array(this.blocks.length + 1);
      const offsets = this.offsets;
      const perCharacter = this.perCharacter();
      for (let i = 0; i < this.blocks.length; i += 1) {
        const known = this.measured[i];
        offsets[i + 1] = offsets[i] + (Number.isNaN(known) ? this.blocks[i].length * perCharacter : known);
      }
    }
    return this.offsets;
  }
}

// The first i in [low, high) with offsets[i] > value, or high.
function firstAbove(offsets: Float64Array, value: number, low: number, high: number): number {
  while (low < high) {
    const middle = (low + high) >>> 1;
    if (offsets[middle] > value) high = middle;
    else low = middle + 1;
  }
  return low;
}
