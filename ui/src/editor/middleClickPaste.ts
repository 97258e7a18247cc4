import { ViewPlugin } from "@codemirror/view";

// A middle click pastes the X11 primary selection where it is clicked, as in a text area.
// The web view hands the editor that paste with empty clipboard data, which the editor would
// take as an empty paste and cancel. So the paste is let through into a hidden text area,
// and what arrives there is put into the text at the clicked position.
/** Pastes the primary selection at a middle click's position. */
export const middleClickPaste = ViewPlugin.define((view) => {
  let clickedAt: number | null = null;

  const onMouseDown = (event: MouseEvent) => {
    clickedAt = event.button === 1 ? view.posAtCoords({ x: event.clientX, y: event.clientY }) : null;
  };

  const onPaste = (event: ClipboardEvent) => {
    const at = clickedAt;
    clickedAt = null;
    if (at === null || event.clipboardData?.getData("text/plain")) return;
    // Kept from the editor's own paste handling, and not cancelled.
    event.stopPropagation();
    const catcher = document.createElement("textarea");
    catcher.style.cssText = "position: fixed; left: -10000px; top: 10px";
    view.dom.appendChild(catcher);
    catcher.focus();
    setTimeout(() => {
      const text = catcher.value;
      catcher.remove();
      view.focus();
      if (!text) return;
      view.dispatch({
        changes: { from: at, insert: text },
        selection: { anchor: at + text.length },
        scrollIntoView: true,
        userEvent: "input.paste",
      });
    }, 50);
  };

  view.dom.addEventListener("mousedown", onMouseDown, true);
  view.dom.addEventListener("paste", onPaste, true);
  return {
    destroy() {
      view.dom.removeEventListener("mousedown", onMouseDown, true);
      view.dom.removeEventListener("paste", onPaste, true);
    },
  };
});
