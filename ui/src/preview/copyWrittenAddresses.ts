// What is copied out of the preview carries the document's own addresses. The web view
// would copy a local picture or video by its media address, "http://127.0.0.1:<port>/
// <token>/<path>": pasted into a web page, that address would let the page read any media
// file by its path while Quillion runs. The copy is written here instead, with each
// address as the document wrote it, and any media address left over dropped.
import { writtenAddressAttribute } from "./mediaAddress";

const addressAttributes = ["src", "href", "poster", "srcset"];

// The HTML of what is selected in the preview, as the document wrote its addresses.
export function copiedHtml(selection: Selection, mediaBase: string): string {
  // In a document of its own, which loads nothing: a picture given an address here must not
  // be fetched.
  const inert = document.implementation.createHTMLDocument("");
  const copy = inert.createElement("div");
  for (let index = 0; index < selection.rangeCount; index += 1) {
    copy.append(inert.adoptNode(selection.getRangeAt(index).cloneContents()));
  }
  for (const element of copy.querySelectorAll(`[${writtenAddressAttribute}]`)) {
    element.setAttribute("src", element.getAttribute(writtenAddressAttribute) ?? "");
    element.removeAttribute(writtenAddressAttribute);
  }
  for (const element of copy.querySelectorAll("*")) {
    for (const name of addressAttributes) {
      if (element.getAttribute(name)?.includes(mediaBase)) element.removeAttribute(name);
    }
  }
  return copy.innerHTML;
}

function selectionReaches(selection: Selection, article: HTMLElement): boolean {
  for (let index = 0; index < selection.rangeCount; index += 1) {
    if (selection.getRangeAt(index).intersectsNode(article)) return true;
  }
  return false;
}

// Makes every copy whose selection reaches into article write its own HTML and plain text,
// wherever the selection starts (Ctrl+A selects the whole page, from the rail on, and the
// copy then goes to the page's body, not to the article); returns the undoing. A copy the
// editor or a field already wrote is left as they wrote it.
export function keepWrittenAddressesOnCopy(article: HTMLElement, mediaBase: string): () => void {
  const onCopy = (event: ClipboardEvent) => {
    const selection = document.getSelection();
    if (event.defaultPrevented || !event.clipboardData || !selection || selection.isCollapsed) return;
    if (!selectionReaches(selection, article)) return;
    event.clipboardData.setData("text/html", copiedHtml(selection, mediaBase));
    event.clipboardData.setData("text/plain", selection.toString());
    event.preventDefault();
  };
  const page = article.ownerDocument;
  page.addEventListener("copy", onCopy);
  return () => page.removeEventListener("copy", onCopy);
}
