import type { BlockSplice } from "./blockSplice";
import type { MediaPlace } from "./mediaAddress";
import type { PreviewDocument } from "./previewDocument";
import type { TextEdit } from "./textEdit";

// To the worker: a whole text, or an edit of the text it holds (inserted is the new
// text's [edit.from, edit.toB)). A whole text is rendered first piece first when
// screenFirst is set, as for a document just opened; media holds for it and for every
// edit after it; with handBack the last answer carries the document rendered, for the page
// to keep.
export type PreviewRequest =
  | { id: number; text: string; screenFirst: boolean; media?: MediaPlace; handBack?: boolean }
  | { id: number; edit: TextEdit; inserted: string };

// From the worker: the blocks of the preview as last sent changed by splice. A request's
// answer may come in several pieces; done marks its last.
export interface PreviewResult {
  id: number;
  splice: BlockSplice;
  done: boolean;
  document?: PreviewDocument;
}
