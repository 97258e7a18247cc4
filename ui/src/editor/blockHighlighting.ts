import { syntaxTree, type HighlightStyle } from "@codemirror/language";
import { Prec, RangeSetBuilder, type Extension } from "@codemirror/state";
import { Decoration, EditorView, ViewPlugin, type DecorationSet, type ViewUpdate } from "@codemirror/view";
import type { Tree } from "@lezer/common";
import { highlightTree, type Highlighter } from "@lezer/highlight";

// The library's own highlighter walks the document's blocks one by one from its start up
// to the screen on every key, which far into a long document costs more than the key
// itself. Here the blocks on screen are found by position, and each is highlighted from
// its own tree: no Markdown style rule looks above a top-level block, so the marks are
// the same.

/** Calls `mark` for every styled piece of [from, to), in order, as highlightTree over the whole tree does. */
export function highlightBlocks(tree: Tree, style: Highlighter, from: number, to: number, mark: (from: number, to: number, classes: string) => void) {
  for (let block = tree.topNode.childAfter(from); block && block.from < to; block = block.nextSibling) {
    // Blocks are whole trees of their own; should one not be, it is highlighted in place.
    if (!block.tree) {
      highlightTree(tree, style, mark, Math.max(from, block.from), Math.min(to, block.to));
      continue;
    }
    const at = block.from;
    highlightTree(block.tree, style, (start, end, classes) => mark(start + at, end + at, classes), Math.max(from, at) - at, Math.min(to, block.to) - at);
  }
}

function highlightedBlocks(view: EditorView, style: HighlightStyle, marks: Map<string, Decoration>): DecorationSet {
  const builder = new RangeSetBuilder<Decoration>();
  const tree = syntaxTree(view.state);
  for (const { from, to } of view.visibleRanges) {
    highlightBlocks(tree, style, from, to, (start, end, classes) => {
      let decoration = marks.get(classes);
      if (!decoration) marks.set(classes, (decoration = Decoration.mark({ class: classes })));
      builder.add(start, end, decoration);
    });
  }
  return builder.finish();
}

/** The highlight style applied to the syntax tree on screen, at a cost that does not grow with the text above it. */
export function blockHighlighting(style: HighlightStyle): Extension {
  const marks = new Map<string, Decoration>();
  const plugin = ViewPlugin.fromClass(
    class {
      decorations: DecorationSet;
      tree: Tree;
      decoratedTo: number;
      constructor(view: EditorView) {
        this.tree = syntaxTree(view.state);
        this.decorations = highlightedBlocks(view, style, marks);
        this.decoratedTo = view.viewport.to;
      }
      update(update: ViewUpdate) {
        const tree = syntaxTree(update.state);
        const { viewport } = update.view;
        const decoratedTo = update.changes.mapPos(this.decoratedTo, 1);
        // While the parse has not yet reached the screen's end, the marks already there
        // move with the text, as the library's highlighter keeps them.
        if (tree.length < viewport.to && tree.type === this.tree.type && decoratedTo >= viewport.to) {
          this.decorations = this.decorations.map(update.changes);
          this.decoratedTo = decoratedTo;
        } else if (tree !== this.tree || update.viewportChanged) {
          this.tree = tree;
          this.decorations = highlightedBlocks(update.view, style, marks);
          this.decoratedTo = viewport.to;
        }
      }
    },
    { decorations: (plugin) => plugin.decorations },
  );
  return [Prec.high(plugin), style.module ? EditorView.styleModule.of(style.module) : []];
}
