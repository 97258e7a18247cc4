// Footnotes, parsed by markdown-it-footnote, for a preview rendered a block at a time: a
// reference's number and the notes' list depend on the whole document, so a render of some
// blocks takes the document's footnotes as they stand before its first block, and leaves
// the notes to a section of their own, built from the whole document's definitions.
import type MarkdownIt from "markdown-it";
import footnote from "markdown-it-footnote";
import type Renderer from "markdown-it/lib/renderer.mjs";
import type StateBlock from "markdown-it/lib/rules_block/state_block.mjs";
import type StateCore from "markdown-it/lib/rules_core/state_core.mjs";
import Token from "markdown-it/lib/token.mjs";
import type { Options } from "markdown-it/lib/index.mjs";

/** The footnotes referenced so far, as the plugin counts them: labels defined anywhere in
 *  the document map to -1 until referenced, then to their note's index in list; count is
 *  how often each note was referenced. */
export interface FootnoteState {
  refs: Record<string, number>;
  list: { label: string; count: number }[];
}

/** The footnote state of a document whose footnotes have these labels, before any reference. */
export function firstFootnoteState(noteLabels: readonly string[]): FootnoteState | undefined {
  if (noteLabels.length === 0) return undefined;
  return { refs: Object.fromEntries(noteLabels.map((label) => [`:${label}`, -1])), list: [] };
}

/** A footnote's definition, rendered: its text, less the closing tag of its last
 *  paragraph (close), which the links back to its references go before. */
export interface NoteDefinition {
  line: number;
  label: string;
  html: string;
  close: string;
  // The labels its own text refers to, for a definition at the top level; those of one
  // inside a block count with the block.
  notes: string[];
  // Whether it gives its note a text: one holding another definition gives none.
  hasText: boolean;
}

// What a render of some blocks puts in its env: the document's footnotes before them, and
// the definitions it finds, handed back instead of a notes section.
export interface FootnoteEnv {
  footnotes?: FootnoteState;
  collectNotes?: boolean;
  noteDefinitions?: CollectedDefinition[];
  // The labels each top-level block refers to, definitions inside it included.
  blockNoteLabels?: string[][];
}

interface CollectedDefinition {
  label: string;
  line: number;
  tokens: Token[];
  notes: string[];
  hasText: boolean;
}

type BlockRule = (state: StateBlock, startLine: number, endLine: number, silent: boolean) => boolean;

function ruleOf<T>(ruler: unknown, name: string): T {
  const rule = (ruler as { __rules__: { name: string; fn: T }[] }).__rules__.find((entry) => entry.name === name);
  if (!rule) throw new Error(`markdown-it has no rule ${name}`);
  return rule.fn;
}

/** Footnotes for renderer, whose notes section is one top-level block. */
export function addFootnotes(renderer: MarkdownIt): void {
  renderer.use(footnote);
  // An inline note (^[text]) has no label to find it by across renders of separate blocks.
  renderer.inline.ruler.disable("footnote_inline");

  // A definition remembers the line it starts on, for the edits that replace it.
  const definition = ruleOf<BlockRule>(renderer.block.ruler, "footnote_def");
  renderer.block.ruler.at(
    "footnote_def",
    (state, startLine, endLine, silent) => {
      const first = state.tokens.length;
      if (!definition(state, startLine, endLine, silent)) return false;
      if (!silent) state.tokens[first].map = [startLine, state.line];
      return true;
    },
    { alt: ["paragraph", "reference"] },
  );

  renderer.core.ruler.at("footnote_tail", (state: StateCore) => {
    const env = state.env as FootnoteEnv;
    if (!env.footnotes) return;
    const definitions: CollectedDefinition[] = [];
    // References count in the order they stand in the document: those of each top-level
    // block, and those of each definition at the top level.
    const blockNoteLabels: string[][] = [];
    let labels: string[] = [];
    // As the plugin reads them: a definition inside another ends both, and the outer one's
    // text goes on as ordinary blocks; the outer one then gives its note no text, but the
    // references in it count all the same.
    let current: CollectedDefinition | undefined;
    let inside = false;
    state.tokens = state.tokens.filter((token) => {
      if (token.level === 0 && token.nesting >= 0 && token.type !== "footnote_reference_open" && !inside) {
        labels = [];
        blockNoteLabels.push(labels);
      }
      if (token.type === "inline" && token.children) {
        for (const child of token.children) if (child.type === "footnote_ref") labels.push(child.meta.label);
      }
      if (token.type === "footnote_reference_open") {
        current = { label: token.meta.label, line: token.map?.[0] ?? 0, tokens: [], notes: [], hasText: false };
        if (token.level === 0) {
          labels = current.notes;
          definitions.push(current);
        }
        inside = true;
        return false;
      }
      if (token.type === "footnote_reference_close") {
        if (inside && current) {
          current.hasText = true;
          if (!definitions.includes(current)) definitions.push(current);
        }
        inside = false;
        return false;
      }
      if (inside) current!.tokens.push(token);
      return !inside;
    });
    if (env.collectNotes) {
      env.noteDefinitions = definitions;
      env.blockNoteLabels = blockNoteLabels;
      return;
    }
    const list = env.footnotes.list;
    if (!list?.length) return;
    // The last definition of a label is its note's text.
    const byLabel = new Map(definitions.filter((entry) => entry.hasText).map((entry) => [entry.label, entry.tokens]));
    const section = new state.Token("footnote_section", "", 0);
    section.block = true;
    section.meta = list.map(({ label, count }) => ({ count, tokens: byLabel.get(label) ?? [] }));
    state.tokens.push(section);
  });

  renderer.renderer.rules.footnote_section = (tokens, index, options, env, self) =>
    notesSection(
      (tokens[index].meta as { count: number; tokens: Token[] }[]).map(({ count, tokens: body }) => ({
        count,
        ...definitionHtml(body, options, env, self),
      })),
      options,
      env,
      self,
    );
  // Every reference to a note shows the note's number.
  renderer.renderer.rules.footnote_caption = (tokens, index) => `[${Number(tokens[index].meta.id) + 1}]`;
  // The section alone is the notes' block; its rule above the notes is drawn by the style sheet.
  renderer.renderer.rules.footnote_block_open = () => '<section class="footnotes">\n<ol class="footnotes-list">\n';
}

function definitionHtml(tokens: Token[], options: Options, env: unknown, renderer: Renderer): { html: string; close: string } {
  const last = tokens[tokens.length - 1];
  if (last?.type !== "paragraph_close") return { html: renderer.render(tokens, options, env), close: "" };
  return { html: renderer.render(tokens.slice(0, -1), options, env), close: renderer.render([last], options, env) };
}

/** A render's definitions, rendered, on the document's lines from firstLine on. */
export function renderedDefinitions(env: FootnoteEnv, firstLine: number, options: Options, renderer: Renderer): NoteDefinition[] {
  return (env.noteDefinitions ?? []).map(({ label, line, tokens, notes, hasText }) => ({
    line: firstLine + line,
    label,
    ...definitionHtml(tokens, options, env, renderer),
    notes,
    hasText,
  }));
}

/** The notes section: each note in the order of its first reference, with a link back to
 *  every reference; "" without notes. */
export function notesSection(notes: { count: number; html: string; close: string }[], options: Options, env: unknown, renderer: Renderer): string {
  if (notes.length === 0) return "";
  const rules = renderer.rules;
  const token = (type: string, meta: object) => Object.assign(new Token(type, "", 0), { meta });
  let html = rules.footnote_block_open!([], 0, options, env, renderer);
  notes.forEach((note, id) => {
    html += rules.footnote_open!([token("footnote_open", { id })], 0, options, env, renderer) + note.html;
    for (let subId = 0; subId < Math.max(note.count, 1); subId += 1) {
      html += rules.footnote_anchor!([token("footnote_anchor", { id, subId })], 0, options, env, renderer);
    }
    html += note.close + rules.footnote_close!([], 0, options, env, renderer);
  });
  return html + rules.footnote_block_close!([], 0, options, env, renderer);
}

/** The state after references to labels, in order, from state; changes state. */
export function referTo(state: FootnoteState, labels: readonly string[]): FootnoteState {
  for (const label of labels) {
    const key = `:${label}`;
    let id = state.refs[key];
    if (id === undefined || id < 0) {
      id = state.list.length;
      state.list.push({ label, count: 0 });
      state.refs[key] = id;
    }
    state.list[id].count += 1;
  }
  return state;
}

/** A copy of state for one render, in which the definitions the render reads do not undo
 *  what references before it made of their labels. */
export function stateForRender(state: FootnoteState): FootnoteState {
  const refs = new Proxy(
    { ...state.refs },
    {
      set(target, key: string, value: number) {
        if (!(value < 0 && target[key] >= 0)) target[key] = value;
        return true;
      },
    },
  );
  return { refs, list: state.list.map((note) => ({ ...note })) };
}
