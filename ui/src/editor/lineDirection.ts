import type { Extension } from "@codemirror/state";
import { Decoration, type DecorationSet, EditorView, ViewPlugin, type ViewUpdate } from "@codemirror/view";

const autoDirection = Decoration.line({ attributes: { dir: "auto" } });

function visibleLines(view: EditorView): DecorationSet {
  const lines = [];
  for (const { from, to } of view.visibleRanges) {
    for (let at = from; at <= to; ) {
      const line = view.state.doc.lineAt(at);
      lines.push(autoDirection.range(line.from));
      at = line.to + 1;
    }
  }
  return Decoration.set(lines);
}

// Each line takes its direction from its own first strong letter, so a Hebrew or Arabic
// paragraph reads and aligns right to left among English ones. Only the lines on screen are
// marked; the editor then reads each line's direction for the caret's arrow keys.
export const lineDirection: Extension = [
  ViewPlugin.fromClass(
    class {
      decorations: DecorationSet;
      constructor(view: EditorView) {
        this.decorations = visibleLines(view);
      }
      update(update: ViewUpdate) {
        if (update.docChanged || update.viewportChanged) this.decorations = visibleLines(update.view);
      }
    },
    { decorations: (plugin) => plugin.decorations },
  ),
  EditorView.perLineTextDirection.of(true),
];
