// jsdom lays nothing out and leaves out the measuring calls of text ranges; the editor
// measures through them, so here they answer with empty boxes as for text not shown.
if (typeof Range !== "undefined" && !Range.prototype.getClientRects) {
  Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect = () => new DOMRect();
}
