import { StyleModule } from "style-mod";

// jsdom lays nothing out and leaves out the measuring calls of text ranges; the editor
// measures through them, so here they answer with empty boxes as for text not shown.
if (typeof Range !== "undefined" && !Range.prototype.getClientRects) {
  Range.prototype.getClientRects = () => [] as unknown as DOMRectList;
  Range.prototype.getBoundingClientRect = () => new DOMRect();
}

// The editor's own style rules matter to no test here, and jsdom parsing them on every
// mount and matching them in every style lookup slowed each test by seconds.
StyleModule.mount = () => {};
