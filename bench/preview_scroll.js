// One step of scrolling the preview pane, which holds only the blocks near its viewport, to
// a heading of the document: evaluated in the page again and again until it returns true.
// target is "last" (the document's last heading: the whole preview has been rendered once it
// shows) or "caret" (the last heading before the editor's caret: the typed text is in view).
(target) => {
  const pane = document.querySelector(".previewPane");
  const view = document.querySelector(".editorPane .cm-content").cmTile.root.view;
  if (!window.previewHeadings) {
    const text = view.state.doc.toString();
    window.previewHeadings = text.match(/^## .*$/gm).map((heading) => heading.slice(3));
  }
  const headings = window.previewHeadings;
  const before = view.state.doc.sliceString(0, view.state.selection.main.head).match(/^## .*$/gm);
  const wanted = target === "last" ? headings.length - 1 : (before ?? []).length - 1;
  if (wanted < 0) {
    pane.scrollTop = 0;
    return true;
  }
  const shown = [...pane.querySelectorAll("article.markdown h2")]
    .map((heading) => [heading, headings.indexOf(heading.textContent)])
    .filter(([, index]) => index >= 0);
  const hit = shown.find(([, index]) => index === wanted);
  if (hit) {
    hit[0].scrollIntoView({ block: "start" });
    return true;
  }
  if (shown.length === 0) {
    pane.scrollTop += pane.clientHeight;
    return false;
  }
  const first = shown[0][1];
  const last = shown.at(-1)[1];
  const screens = Math.max(1, (wanted < first ? first - wanted : wanted - last) / 2);
  pane.scrollTop += Math.sign(wanted - first) * pane.clientHeight * screens;
  return false;
}
