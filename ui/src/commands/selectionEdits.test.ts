// @vitest-environment node
import { describe, expect, it } from "vitest";
import * as snippets from "./snippets";
import { EditorSelection, EditorState } from "@codemirror/state";
import { selectedTextOf, selectionEditTransaction } from "./selectedText";
import { insertSnippet, toggleLinePrefix, wrapSelection, type SelectedText, type SelectionEdit } from "./selectionEdits";

// "|" marks the caret, "[" and "]" a selection, in the cases' before and after texts.
function parse(marked: string) {
  const caret = marked.indexOf("|");
  if (caret >= 0) return { text: marked.replace("|", ""), start: caret, end: caret };
  const start = marked.indexOf("[");
  const end = marked.indexOf("]") - 1;
  return { text: marked.replace("[", "").replace("]", ""), start, end };
}

// Runs a primitive on the marked text through the editor's adapter, as the toolbar does:
// the text and selection the editor holds afterwards, the selection only where the
// primitive sets one.
function edited(marked: string, primitive: (selected: SelectedText) => SelectionEdit) {
  const { text, start, end } = parse(marked);
  const state = EditorState.create({ doc: text, selection: EditorSelection.single(start, end) });
  const edit = primitive(selectedTextOf(state));
  const after = state.update(selectionEditTransaction(state, edit)).state;
  const { from, to } = after.selection.main;
  return { content: after.doc.toString(), selection: edit.selection && { start: from, end: to } };
}

function show({ content, selection }: { content: string; selection?: { start: number; end: number } }) {
  if (!selection) return content;
  const { start, end } = selection;
  if (start === end) return content.slice(0, start) + "|" + content.slice(start);
  return content.slice(0, start) + "[" + content.slice(start, end) + "]" + content.slice(end);
}

describe("wrapSelection", () => {
  it.each([
    ["Bold at the caret", snippets.bold, "a |b", "a **[bold text]**b"],
    ["Bold around a word", snippets.bold, "a [word] b", "a **[word]** b"],
    ["Bold twice doubles the markers", snippets.bold, "**[word]**", "****[word]****"],
    ["Italic", snippets.italic, "[x]", "_[x]_"],
    ["Strikethrough", snippets.strikethrough, "|", "~~[deleted text]~~"],
    ["Inline code", snippets.inlineCode, "|", "`[code]`"],
    ["Code block", snippets.codeBlock, "a\n|", "a\n```\n[code]\n```"],
    ["Link at the caret", snippets.link, "|", "[[link text]](https://example.com)"],
    ["Link around text", snippets.link, "see [docs]!", "see [[docs]](https://example.com)!"],
  ])("%s", (_case, [before, after, placeholder], input, expected) => {
    expect(show(edited(input, (selected) => wrapSelection(selected, before, after, placeholder)))).toBe(expected);
  });

  it("wraps with the same marker after by default and an empty placeholder", () => {
    expect(edited("a|b", (selected) => wrapSelection(selected, "*"))).toEqual({ content: "a**b", selection: { start: 2, end: 2 } });
  });
});

describe("toggleLinePrefix", () => {
  it.each([
    ["adds to the caret's line", "# ", "one\ntw|o\nthree", "one\n# two\nthree"],
    ["removes an exact prefix", "## ", "## T|itle", "Title"],
    ["does not switch heading levels", "# ", "## T|itle", "# ## Title"],
    ["toggles each selected line on its own", "- ", "[a\n- b\nc]", "- a\nb\n- c"],
    ["toggles the line the selection ends at the start of", "> ", "[a\n]b", "> a\n> b"],
    ["prefixes blank lines in the range", "- ", "[a\n\nb]", "- a\n- \n- b"],
    ["prefixes an empty first line", "- ", "|\nnext", "- \nnext"],
    ["keeps text after the selection's end", "1. ", "o[ne\ntw]o", "1. one\n1. two"],
    ["does not take a task item for a bullet", "- [ ] ", "- [ ] do|", "do"],
  ])("%s", (_case, prefix, input, expected) => {
    const edit = edited(input, (selected) => toggleLinePrefix(selected, prefix));
    expect(edit.content).toBe(expected);
    expect(edit.selection).toBeUndefined();
  });
});

describe("insertSnippet", () => {
  it.each([
    ["Table selects its first Column", snippets.tableSnippet, snippets.tableSelection, "x|",
      "x\n| [Column] | Column | Column |\n| --- | --- | --- |\n| Value | Value | Value |\n"],
    ["Horizontal rule", snippets.ruleSnippet, [0, 0], "text|", "text|\n---\n"],
    ["Checklist block", snippets.checklistSnippet, [0, 0], "|", "|\n- [ ] Task one\n- [ ] Task two\n"],
    ["Reference link definition", snippets.referenceLinkSnippet, [0, 0], "|",
      '|\n[ref-name]: https://example.com "Optional title"\n'],
    ["Callout", snippets.calloutSnippet, [0, 0], "|", "|\n> **Note:** Write your note here.\n"],
    ["Image", snippets.imageSnippet("Alt", "my pic.png"), [0, 0], "a|b", "a|![Alt](my pic.png)b"],
    ["Video", snippets.videoSnippet("Talk", "talk.mp4"), [0, 0], "|", "|\n::video[Talk](talk.mp4)\n"],
    ["a snippet replaces the selection", snippets.ruleSnippet, [0, 0], "a[bc]d", "a|\n---\nd"],
  ] as const)("%s", (_case, snippet, [offset, length], input, expected) => {
    expect(show(edited(input, (selected) => insertSnippet(selected, snippet, offset, length)))).toBe(expected);
  });
});

describe("headingPrefix", () => {
  it.each([
    ["", ""],
    ["1", "# "],
    ["5", "##### "],
    ["6", "###### "],
  ])("level %j is %j", (level, prefix) => {
    expect(snippets.headingPrefix(level)).toBe(prefix);
  });
});
