// Blocks of text that take their direction from their own first strong letter, so that a
// Hebrew or Arabic paragraph, list or quote reads and aligns right to left, with its bullets,
// bar and final stop on the right. Code keeps the direction it is written in.
const textBlocks = "p, h1, h2, h3, h4, h5, h6, ul, ol, blockquote, th, td";

/** Marks a rendered block's outermost text elements dir="auto". */
export function directionByContent(blockNodes: DocumentFragment): void {
  for (const block of blockNodes.querySelectorAll(textBlocks)) {
    // A marked element's text is not counted for the one around it, which would then fall back
    // to left to right: an item or a quoted paragraph takes the direction of its list or quote.
    if (!block.parentElement?.closest("[dir]")) block.setAttribute("dir", "auto");
  }
}
