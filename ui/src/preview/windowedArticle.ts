import { BlockHeights, type BlockRange, type BlocksEdit } from "./blockHeights";
import { morphBlock } from "./morphBlock";

// One block on the page and the nodes its HTML became.
interface ShownBlock {
  index: number;
  nodes: Node[];
}

// How far past the viewport blocks are kept on the page, in viewports; blocks are added once
// the viewport comes within half of that of the edge of what is shown.
const reach = 1;
// Never fewer pixels than this, so that a very short pane still scrolls smoothly.
const minimumReach = 600;

// A block in view and its top, from the pane's top.
interface Anchor {
  index: number;
  top: number;
}

// The anchor's block after an edit; none when the edit replaced it.
function movedAnchor(anchor: Anchor, { head, removed, added }: BlocksEdit): Anchor | undefined {
  if (anchor.index < head) return anchor;
  if (anchor.index >= head + removed) return { ...anchor, index: anchor.index + added - removed };
  return undefined;
}

function parse(html: string, prepare?: (blockNodes: DocumentFragment) => void): Node[] {
  const template = document.createElement("template");
  template.innerHTML = html;
  prepare?.(template.content);
  return [...template.content.childNodes];
}

function firstElement(nodes: readonly Node[]): Element | undefined {
  return nodes.find((node): node is Element => node.nodeType === Node.ELEMENT_NODE);
}

// The preview's article holding only the top-level blocks near the pane's viewport: a long
// document's preview then costs the page the layout, paint and memory of a few screens, not
// of the whole document. The article's padding stands in for the blocks above and below,
// at their measured or estimated heights, so the pane scrolls over the whole document.
// Blocks that did not change keep their nodes.
export class WindowedArticle {
  private readonly heights = new BlockHeights();
  private blocks: readonly string[] = [];
  private shown: ShownBlock[] = [];
  private range: BlockRange = { from: 0, to: 0 };
  private width = 0;
  private pendingFrame = 0;
  private onInserted: ((nodes: readonly Node[]) => void) | undefined;
  private readonly resizes: ResizeObserver | undefined;

  constructor(
    private readonly article: HTMLElement,
    private readonly scroller: HTMLElement,
    // What every block's nodes get before they are compared with those shown or put in.
    private readonly prepare?: (blockNodes: DocumentFragment) => void,
  ) {
    scroller.addEventListener("scroll", this.follow, { passive: true });
    // Pictures and videos change their block's height once they load.
    article.addEventListener("load", this.follow, true);
    article.addEventListener("loadedmetadata", this.follow, true);
    if (typeof ResizeObserver === "function") {
      this.resizes = new ResizeObserver(this.follow);
      this.resizes.observe(scroller);
    }
  }

  /** Shows the next blocks, replacing the nodes of those that changed; onInserted gets the
   *  nodes of each block put on the page just before they go in, from now on. */
  show(next: readonly string[], onInserted?: (nodes: readonly Node[]) => void): void {
    this.onInserted = onInserted;
    if (next === this.blocks) return;
    const before = this.anchor();
    const edit = this.heights.follow(next);
    this.blocks = next;
    this.dropChanged(edit, this.morphChanged(edit));
    this.update(before && movedAnchor(before, edit));
  }

  /** Scrolls the pane so that block index stands at its top, below the pane's padding. */
  reveal(index: number): void {
    if (index < 0 || index >= this.blocks.length || this.article.getClientRects().length === 0) return;
    const paneTop = this.scroller.getBoundingClientRect().top;
    const articleTop = this.article.getBoundingClientRect().top - paneTop + this.scroller.scrollTop;
    const padding = parseFloat(getComputedStyle(this.scroller).paddingTop) || 0;
    // The estimated place first, so that the blocks around it go on the page and are
    // measured; then the block's measured place, once it is among them.
    for (let step = 0; step < 4; step += 1) {
      this.scroller.scrollTop = articleTop + this.heights.offsetOf(index) - padding;
      this.update({ index, top: padding });
      if (this.shown.some((block) => block.index === index)) break;
    }
  }

  /** Brings the blocks on the page in line with the viewport, in the next frame. */
  readonly follow = (): void => {
    if (this.pendingFrame) return;
    this.pendingFrame = requestAnimationFrame(() => {
      this.pendingFrame = 0;
      this.update(this.anchor());
    });
  };

  dispose(): void {
    cancelAnimationFrame(this.pendingFrame);
    this.scroller.removeEventListener("scroll", this.follow);
    this.article.removeEventListener("load", this.follow, true);
    this.article.removeEventListener("loadedmetadata", this.follow, true);
    this.resizes?.disconnect();
  }

  // Where an edit changed blocks without adding or removing any, the shown ones take their
  // new rendering in place where they can (see morphBlock); gives the indexes of those.
  private morphChanged(edit: BlocksEdit): Set<number> {
    const morphed = new Set<number>();
    if (edit.removed !== edit.added) return morphed;
    for (const block of this.shown) {
      if (block.index < edit.head || block.index >= edit.head + edit.removed) continue;
      if (morphBlock(block.nodes, parse(this.blocks[block.index], this.prepare))) morphed.add(block.index);
    }
    return morphed;
  }

  // The nodes of blocks an edit replaced leave the page, but for those changed in place;
  // indexes after it move.
  private dropChanged({ head, removed, added }: BlocksEdit, morphed: ReadonlySet<number>): void {
    if (removed === 0 && added === 0) return;
    const endOfRemoved = head + removed;
    const kept: ShownBlock[] = [];
    for (const block of this.shown) {
      if (block.index < head || morphed.has(block.index)) {
        kept.push(block);
      } else if (block.index >= endOfRemoved) {
        block.index += added - removed;
        kept.push(block);
      } else {
        for (const node of block.nodes) node.parentNode?.removeChild(node);
      }
    }
    this.shown = kept;
    const moved = (at: number, end: boolean) =>
      at <= head ? at : at >= endOfRemoved ? at + added - removed : end ? head + added : head;
    this.range = { from: moved(this.range.from, false), to: moved(this.range.to, true) };
  }

  private update(anchor: Anchor | undefined): void {
    const laidOut = this.article.getClientRects().length > 0;
    if (!laidOut) {
      // Nothing is measured where nothing is laid out (a page without layout): every block
      // is shown.
      this.showRange({ from: 0, to: this.blocks.length });
      this.setPadding();
      return;
    }
    const width = this.article.clientWidth;
    if (width !== this.width) {
      this.width = width;
      this.heights.forgetAll(width);
    }
    // Measuring can move the viewport's place among the blocks, so this settles in a few steps.
    for (let step = 0; step < 4; step += 1) {
      this.measureShown();
      const wanted = this.wantedRange();
      // An edit may have taken blocks of the range off the page.
      const whole = this.shown.length === this.range.to - this.range.from;
      if (wanted.from === this.range.from && wanted.to === this.range.to && whole) break;
      this.showRange(wanted);
      this.setPadding();
    }
    this.measureShown();
    this.setPadding();
    this.restore(anchor);
  }

  // The viewport from the article's top, where the first block starts (the padding above
  // stands in for the blocks not shown).
  private viewport(): { top: number; bottom: number; height: number } {
    const top = this.scroller.getBoundingClientRect().top - this.article.getBoundingClientRect().top;
    const height = this.scroller.clientHeight;
    return { top, bottom: top + height, height };
  }

  private wantedRange(): BlockRange {
    const { top, bottom, height } = this.viewport();
    const margin = Math.max(height * reach, minimumReach);
    const { from, to } = this.range;
    const covers =
      from < to &&
      this.heights.offsetOf(from) <= Math.max(0, top - margin / 2) &&
      this.heights.offsetOf(to) >= Math.min(this.heights.total, bottom + margin / 2);
    const tooMuch = this.heights.offsetOf(to) - this.heights.offsetOf(from) > bottom - top + 6 * margin;
    if (covers && !tooMuch) return this.range;
    return this.heights.rangeAround(top - margin, bottom + margin);
  }

  // Puts the blocks of range on the page, keeping the nodes of those already there.
  private showRange(range: BlockRange): void {
    const staying = new Map<number, ShownBlock>();
    for (const block of this.shown) {
      if (block.index >= range.from && block.index < range.to) {
        staying.set(block.index, block);
      } else {
        for (const node of block.nodes) this.article.removeChild(node);
      }
    }
    const next: ShownBlock[] = [];
    for (let index = range.from; index < range.to; index += 1) {
      next.push(staying.get(index) ?? { index, nodes: [] });
    }
    const added = next.filter((block) => !staying.has(block.index));
    for (const block of added) {
      block.nodes = parse(this.blocks[block.index], this.prepare);
      this.onInserted?.(block.nodes);
    }
    // From the end, each new block goes before the first node of the block after it.
    let before: Node | null = null;
    for (let i = next.length - 1; i >= 0; i -= 1) {
      const block = next[i];
      if (!staying.has(block.index)) {
        const fragment = document.createDocumentFragment();
        fragment.append(...block.nodes);
        this.article.insertBefore(fragment, before);
      }
      before = block.nodes[0] ?? before;
    }
    this.shown = next;
    this.range = range;
  }

  // Each shown block runs from its first element's top to the next one's.
  private measureShown(): void {
    if (this.shown.length === 0) return;
    const article = this.article.getBoundingClientRect();
    let end = article.bottom - this.paddingBottom();
    for (let i = this.shown.length - 1; i >= 0; i -= 1) {
      const element = firstElement(this.shown[i].nodes);
      if (!element) {
        this.heights.measure(this.shown[i].index, 0);
        continue;
      }
      const top = element.getBoundingClientRect().top;
      this.heights.measure(this.shown[i].index, Math.max(0, end - top));
      end = top;
    }
  }

  private setPadding(): void {
    const { from, to } = this.range;
    const above = this.heights.offsetOf(from);
    const below = this.heights.total - this.heights.offsetOf(to);
    this.article.style.paddingTop = above > 0 ? `${above}px` : "";
    this.article.style.paddingBottom = below > 0 ? `${below}px` : "";
  }

  private paddingBottom(): number {
    return parseFloat(this.article.style.paddingBottom) || 0;
  }

  // The first block in view and where it stands in the pane, so that heights measured above
  // it do not move what the reader is looking at.
  private anchor(): Anchor | undefined {
    const paneTop = this.scroller.getBoundingClientRect().top;
    for (const block of this.shown) {
      const element = firstElement(block.nodes);
      if (!element) continue;
      const box = element.getBoundingClientRect();
      if (box.bottom > paneTop) return { index: block.index, top: box.top - paneTop };
    }
    return undefined;
  }

  private restore(anchor: Anchor | undefined): void {
    if (!anchor) return;
    const block = this.shown.find((shown) => shown.index === anchor.index);
    const element = block && firstElement(block.nodes);
    if (!element) return;
    const moved = element.getBoundingClientRect().top - this.scroller.getBoundingClientRect().top - anchor.top;
    if (Math.abs(moved) >= 1) this.scroller.scrollTop += moved;
  }
}
