import type { BlockSplice } from "./blockSplice";
import type { MediaPlace } from "./mediaAddress";
import type { PreviewDocument } from "./previewDocument";

// To the worker: a whole text to render, first piece first when screenFirst is set, as for
// a document just opened; media is where its local pictures and videos load from.
export interface PreviewRequest {
  id: number;
  text: string;
  screenFirst: boolean;
  media?: MediaPlace;
}

// From the worker: a piece of a render shown first piece first (the first replaces every
// block shown, each next one follows the last) with the source line each added block starts
// on, then the document rendered, for the page to show whole and keep.
export type PreviewResult =
  | { id: number; done: false; splice: BlockSplice; lines: number[] }
  | { id: number; done: true; document: PreviewDocument };
