// The web view has no other control to give the focus to: Tab past the page's last control
// leaves the focus nowhere, and keys typed then reach nothing until a click. Here Tab past
// the last control goes to the first one, and Shift+Tab before the first one to the last.

const candidates = 'a[href], button, input, select, textarea, [tabindex], [contenteditable="true"]';

function tabbable(element: HTMLElement): boolean {
  if (element.tabIndex < 0 || element.matches(":disabled") || element.closest("[inert]")) return false;
  return element.getClientRects().length > 0 && getComputedStyle(element).visibility !== "hidden";
}

// The controls Tab steps through in the page's order (nothing here uses a positive tabindex).
function tabbables(root: Document): HTMLElement[] {
  return [...root.querySelectorAll<HTMLElement>(candidates)].filter(tabbable);
}

/** Makes Tab and Shift+Tab wrap around the page's controls; returns the undoing. */
export function wrapTabFocus(page: Document): () => void {
  const onKeyDown = (event: KeyboardEvent) => {
    if (event.key !== "Tab" || event.defaultPrevented || event.ctrlKey || event.altKey || event.metaKey) return;
    const controls = tabbables(page);
    if (controls.length === 0) return;
    const active = page.activeElement;
    const within = active && active !== page.body ? active : null;
    // Whether a control comes after (or, going back, before) the focus in the page's order.
    const further = event.shiftKey ? Node.DOCUMENT_POSITION_PRECEDING : Node.DOCUMENT_POSITION_FOLLOWING;
    const hasFurther = within
      ? controls.some((control) => control !== within && within.compareDocumentPosition(control) & further)
      : false;
    if (hasFurther) return;
    event.preventDefault();
    (event.shiftKey ? controls[controls.length - 1] : controls[0]).focus();
  };
  page.defaultView?.addEventListener("keydown", onKeyDown);
  return () => page.defaultView?.removeEventListener("keydown", onKeyDown);
}
