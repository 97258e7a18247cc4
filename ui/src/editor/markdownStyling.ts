import { HighlightStyle, syntaxTree } from "@codemirror/language";
import { RangeSetBuilder, type Extension } from "@codemirror/state";
import { Decoration, ViewPlugin, type DecorationSet, type EditorView, type ViewUpdate } from "@codemirror/view";
import { tags } from "@lezer/highlight";
import { blockHighlighting } from "./blockHighlighting";
import { markdownSyntax } from "./markdownSyntax";

// The source styled as the preview will read it, in the theme's tokens so both themes
// follow. Nothing changes a font's size, so every line keeps one height.
const markdownHighlight = HighlightStyle.define([
  { tag: [tags.heading, tags.strong], fontWeight: "bold" },
  { tag: tags.emphasis, fontStyle: "italic" },
  { tag: tags.strikethrough, textDecoration: "line-through" },
  { tag: tags.link, color: "var(--accent-strong)" },
  { tag: tags.keyword, color: "var(--accent)" },
  { tag: [tags.processingInstruction, tags.url, tags.labelName, tags.string, tags.contentSeparator], color: "var(--faint)" },
  { tag: tags.monospace, background: "var(--panel-soft)", borderRadius: "3px" },
]);

const codeBlockLine = Decoration.line({ class: "cm-codeBlockLine" });

// A fenced or indented code block is set apart as a band of whole lines. Only the lines
// on screen are decorated, from the tree the language has already parsed.
function codeBlockLines(view: EditorView): DecorationSet {
  const builder = new RangeSetBuilder<Decoration>();
  const tree = syntaxTree(view.state);
  const { doc } = view.state;
  let decoratedTo = -1;
  for (const { from, to } of view.visibleRanges) {
    tree.iterate({
      from,
      to,
      enter(node) {
        if (node.name !== "FencedCode" && node.name !== "CodeBlock") return;
        for (let line = doc.lineAt(Math.max(node.from, from)); line.from <= Math.min(node.to, to); ) {
          if (line.from > decoratedTo) builder.add(line.from, line.from, codeBlockLine);
          decoratedTo = line.from;
          if (line.to >= doc.length) break;
          line = doc.lineAt(line.to + 1);
        }
        return false;
      },
    });
  }
  return builder.finish();
}

const codeBlocks = ViewPlugin.fromClass(
  class {
    decorations: DecorationSet;
    constructor(view: EditorView) {
      this.decorations = codeBlockLines(view);
    }
    update(update: ViewUpdate) {
      if (update.docChanged || update.viewportChanged || syntaxTree(update.startState) !== syntaxTree(update.state)) {
        this.decorations = codeBlockLines(update.view);
      }
    }
  },
  { decorations: (plugin) => plugin.decorations },
);

// The bench compares typing with and without the styling in the same build by loading the
// page with "?markdown-styling=off".
const stylingOff = typeof location !== "undefined" && new URLSearchParams(location.search).get("markdown-styling") === "off";

/** The editor's Markdown language and its styling; nothing when the page was asked to go without. */
export const markdownStyling: Extension = stylingOff ? [] : [markdownSyntax, blockHighlighting(markdownHighlight), codeBlocks];
