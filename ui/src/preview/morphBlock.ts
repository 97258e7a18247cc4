// Makes a block's nodes on the page show a new rendering of the block by changing only what
// differs, where both have the same elements with the same attributes at the top. Putting in
// new top-level nodes makes the web view lay out and repaint the whole article; changing the
// text inside a paragraph repaints the paragraph.

// Pictures and videos are left to be put in anew, which reads them again.
const mediaSelector = "img, video, audio, iframe";

function sameElement(shown: Element, fresh: Element): boolean {
  if (shown.tagName !== fresh.tagName || shown.attributes.length !== fresh.attributes.length) return false;
  for (const attribute of fresh.attributes) {
    if (shown.getAttribute(attribute.name) !== attribute.value) return false;
  }
  return true;
}

function sameShape(shown: Node, fresh: Node): boolean {
  if (shown.nodeType !== fresh.nodeType) return false;
  if (fresh instanceof Element) return sameElement(shown as Element, fresh);
  return fresh.nodeType === Node.TEXT_NODE || fresh.nodeType === Node.COMMENT_NODE;
}

// shown and fresh have the same shape.
function morph(shown: Node, fresh: Node): void {
  if (!(fresh instanceof Element)) {
    if (shown.nodeValue !== fresh.nodeValue) shown.nodeValue = fresh.nodeValue;
    return;
  }
  const shownChildren = shown.childNodes;
  const freshChildren = [...fresh.childNodes];
  if (shownChildren.length !== freshChildren.length) {
    (shown as Element).replaceChildren(...freshChildren);
    return;
  }
  freshChildren.forEach((freshChild, i) => {
    const shownChild = shownChildren[i];
    if (sameShape(shownChild, freshChild)) morph(shownChild, freshChild);
    else shown.replaceChild(freshChild, shownChild);
  });
}

/** Morphs shown into fresh and returns true when their top-level nodes have the same shape
 *  and fresh holds no media; otherwise changes nothing and returns false. */
export function morphBlock(shown: readonly Node[], fresh: readonly Node[]): boolean {
  if (shown.length !== fresh.length) return false;
  for (let i = 0; i < fresh.length; i += 1) {
    if (!sameShape(shown[i], fresh[i])) return false;
    const node = fresh[i];
    if (node instanceof Element && (node.matches(mediaSelector) || node.querySelector(mediaSelector))) return false;
  }
  fresh.forEach((node, i) => morph(shown[i], node));
  return true;
}
