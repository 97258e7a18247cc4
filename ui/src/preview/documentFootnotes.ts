// A document's footnotes across its blocks: the state a render of some blocks starts from,
// and the notes section at the end.
import { firstFootnoteState, type FootnoteState, type NoteDefinition, notesSection, referTo } from "./footnotes";
import { markdownRenderer } from "./markdownRenderer";

/** Where a document's footnote references stand: its blocks' and its definitions'. */
export interface NoteReferences {
  blockStarts: readonly number[];
  blockNotes: readonly (string[] | null)[];
  // By line.
  noteDefinitions: readonly NoteDefinition[];
}

/** The labels referred to by blocks [from, to) and by the definitions on lines [fromLine,
 *  toLine), in document order: a definition at the top level stands between blocks. */
export function labelsBetween({ blockStarts, blockNotes, noteDefinitions }: NoteReferences, from: number, to: number, fromLine: number, toLine: number): string[] {
  const labels: string[] = [];
  let definition = noteDefinitions.findIndex((entry) => entry.line >= fromLine);
  if (definition < 0) definition = noteDefinitions.length;
  const takeDefinitionsBefore = (line: number) => {
    for (; definition < noteDefinitions.length && noteDefinitions[definition].line < Math.min(line, toLine); definition += 1) {
      labels.push(...noteDefinitions[definition].notes);
    }
  };
  for (let index = from; index < to; index += 1) {
    takeDefinitionsBefore(blockStarts[index]);
    const notes = blockNotes[index];
    if (notes) labels.push(...notes);
  }
  takeDefinitionsBefore(Infinity);
  return labels;
}

/** The footnotes referred to before block count, which starts on line; undefined where
 *  the document defines none. */
export function footnotesBefore(noteLabels: readonly string[], references: NoteReferences, count: number, line: number): FootnoteState | undefined {
  const state = firstFootnoteState(noteLabels);
  if (!state) return undefined;
  return referTo(state, labelsBetween(references, 0, count, 0, line));
}

/** The notes section of a document whose references left state, with its definitions in
 *  document order; "" without references. */
export function notesHtmlOf(state: FootnoteState | undefined, definitions: readonly NoteDefinition[]): string {
  if (!state || state.list.length === 0) return "";
  // The last definition of a label is its note's text, as for a whole render.
  const byLabel = new Map(definitions.filter((definition) => definition.hasText).map((definition) => [definition.label, definition]));
  const notes = state.list.map(({ label, count }) => ({ count, html: byLabel.get(label)?.html ?? "", close: byLabel.get(label)?.close ?? "" }));
  return notesSection(notes, markdownRenderer.options, {}, markdownRenderer.renderer);
}
