import { headingsOf, type Heading } from "./headings";

// What the preview last rendered, for the parts of the page that read it without holding the
// rendering themselves (the heading list): its top-level blocks with the source line each
// starts on, and a way to bring a block into the pane's view while the pane is shown.
export class ShownPreview {
  private blocks: readonly string[] = [];
  private lines: readonly number[] = [];
  private found: Heading[] | undefined;
  private readonly listeners = new Set<() => void>();
  private revealBlock: ((block: number) => void) | undefined;

  /** Takes the blocks just rendered; lines[i] is the line block i starts on. */
  publish(blocks: readonly string[], lines: readonly number[]): void {
    if (blocks === this.blocks && lines === this.lines) return;
    this.blocks = blocks;
    this.lines = lines;
    this.found = undefined;
    for (const listener of this.listeners) listener();
  }

  /** The rendered document's headings, found once for each rendering. */
  readonly headings = (): Heading[] => {
    this.found ??= headingsOf(this.blocks, this.lines);
    return this.found;
  };

  /** Calls listener after each rendering published; gives the call that stops it. */
  readonly subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  /** Set by the pane while it is shown, cleared with undefined when it goes. */
  setReveal(reveal: ((block: number) => void) | undefined): void {
    this.revealBlock = reveal;
  }

  /** Scrolls the pane, when shown, to block. */
  reveal(block: number): void {
    this.revealBlock?.(block);
  }
}
