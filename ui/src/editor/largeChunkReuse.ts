import { Parser, TreeFragment, type Input, type PartialParse } from "@lezer/common";

// The Markdown parser takes the unchanged text it can reuse in pieces no larger than a
// quarter of the distance from the document's start to where it starts taking, and it
// works that out once a fragment. One fragment from the start to an edit deep in a long
// document is therefore taken block by block, and each key costs in proportion to how
// far into the document it lands. Cut at block ends near doubling positions, each piece
// starts further in than the one before, so the parser takes it in a few large pieces.
const firstCut = 4096;

function cutAtBlockEnds(fragment: TreeFragment): TreeFragment[] {
  const pieces: TreeFragment[] = [];
  const top = fragment.tree.topNode;
  let from = fragment.from;
  for (let target = firstCut; target < fragment.to; target *= 2) {
    if (target <= from) continue;
    const block = top.childBefore(target + fragment.offset);
    const cut = block ? block.to - fragment.offset : -1;
    if (cut <= from || cut >= fragment.to) continue;
    // Inside what the fragment covers nothing changed, so the cuts are closed on both sides.
    pieces.push(new TreeFragment(from, cut, fragment.tree, fragment.offset, from === fragment.from && fragment.openStart, false));
    from = cut;
  }
  pieces.push(new TreeFragment(from, fragment.to, fragment.tree, fragment.offset, from === fragment.from && fragment.openStart, fragment.openEnd));
  return pieces;
}

/** The parser, handed the reusable text in pieces it takes whole. */
class LargeChunkReuse extends Parser {
  constructor(private readonly inner: Parser) {
    super();
  }

  createParse(input: Input, fragments: readonly TreeFragment[], ranges: readonly { from: number; to: number }[]): PartialParse {
    return this.inner.startParse(input, fragments.flatMap(cutAtBlockEnds), ranges);
  }
}

export const reuseInLargeChunks = (parser: Parser): Parser => new LargeChunkReuse(parser);
