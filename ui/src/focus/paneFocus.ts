// F6 and Shift+F6 move the keyboard focus between the window's panes, as desktop programs
// do: the rail, the editor and the preview, those on screen, round in that order.

interface Pane {
  region: string;
  // What takes the focus: the rail's first control, the editor's text, the preview itself.
  target: string;
}

const panes: readonly Pane[] = [
  { region: ".rail", target: ".rail button" },
  { region: ".editorPane", target: ".editorPane .cm-content" },
  { region: ".previewPane", target: ".previewPane" },
];

/** Gives the focus to the pane after (step 1) or before (step -1) the one holding it. */
export function moveFocusBetweenPanes(page: Document, step: 1 | -1): void {
  const shown = panes.filter((pane) => page.querySelector(pane.target));
  if (shown.length === 0) return;
  const active = page.activeElement;
  const current = shown.findIndex((pane) => active && page.querySelector(pane.region)?.contains(active));
  // From outside every pane (the top bar, the toolbar) F6 starts at the first.
  const next = current < 0 ? (step > 0 ? 0 : shown.length - 1) : (current + step + shown.length) % shown.length;
  const target = page.querySelector<HTMLElement>(shown[next].target)!;
  target.focus();
}
