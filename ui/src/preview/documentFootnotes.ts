// A document's footnotes across its blocks: the state a render of some blocks starts from,
// and the notes section at the end.
import { firstFootnoteState } from "./documentBlocks";
import { type FootnoteState, type NoteDefinition, notesSection, referTo } from "./footnotes";
import { markdownRenderer } from "./markdownRenderer";

/** The footnotes referenced by the first count blocks; undefined where the document
 *  defines none. */
export function footnotesBefore(noteLabels: readonly string[], blockNotes: readonly (string[] | null)[], count: number): FootnoteState | undefined {
  const state = firstFootnoteState(noteLabels);
  if (!state) return undefined;
  for (let index = 0; index < count; index += 1) {
    const notes = blockNotes[index];
    if (notes) referTo(state, notes);
  }
  return state;
}

/** The notes section of a document whose references left state, with its definitions in
 *  document order; "" without references. */
export function notesHtmlOf(state: FootnoteState | undefined, definitions: readonly NoteDefinition[]): string {
  if (!state || state.list.length === 0) return "";
  // The last definition of a label is its note's text, as for a whole render.
  const byLabel = new Map(definitions.map((definition) => [definition.label, definition]));
  const notes = state.list.map(({ label, count }) => ({ count, html: byLabel.get(label)?.html ?? "", close: byLabel.get(label)?.close ?? "" }));
  return notesSection(notes, markdownRenderer.options, {}, markdownRenderer.renderer);
}
