import { afterEach, describe, expect, it } from "vitest";
import { keepWrittenAddressesOnCopy } from "./copyWrittenAddresses";

const mediaBase = "http://127.0.0.1:47123/t0ken/";

// A page with a rail and the preview's article, the article showing one local picture.
function page() {
  document.body.innerHTML =
    '<aside><h1>Quillion</h1><input value="filter"></aside>' +
    `<article><p>The map <img src="${mediaBase}home/ann/map.png" data-written-src="map.png" alt="map"></p></article>`;
  return { rail: document.querySelector("aside")!, article: document.querySelector("article")! };
}

// Copies what start to end selects, from target; what the clipboard was given, by type.
function copy(start: Node, end: Node, target: EventTarget, alreadyWritten = false) {
  const range = document.createRange();
  range.setStart(start, 0);
  range.setEnd(end, end.childNodes.length);
  document.getSelection()!.removeAllRanges();
  document.getSelection()!.addRange(range);
  const given = new Map<string, string>();
  const event = new Event("copy", { bubbles: true, cancelable: true });
  Object.defineProperty(event, "clipboardData", { value: { setData: (type: string, data: string) => given.set(type, data) } });
  if (alreadyWritten) event.preventDefault();
  target.dispatchEvent(event);
  return { given, ownCopy: event.defaultPrevented };
}

let undo: (() => void) | undefined;
afterEach(() => {
  undo?.();
  document.body.innerHTML = "";
});

describe("a copy out of the preview", () => {
  it.each([
    ["inside the article", "article", "article"],
    ["from the rail into the article, as Ctrl+A selects", "rail", "body"],
  ] as const)("selected %s carries the written address", (_case, from, target) => {
    const { rail, article } = page();
    undo = keepWrittenAddressesOnCopy(article, mediaBase);
    const { given, ownCopy } = copy(from === "rail" ? rail : article, article, target === "body" ? document.body : article.firstChild!);
    expect(ownCopy).toBe(true);
    expect(given.get("text/html")).toContain('<img src="map.png" alt="map">');
    expect(given.get("text/html")).not.toContain("127.0.0.1");
  });

  it("leaves alone a selection that does not reach the article, and a copy the editor wrote", () => {
    const { rail, article } = page();
    undo = keepWrittenAddressesOnCopy(article, mediaBase);
    expect(copy(rail, rail, rail)).toEqual({ given: new Map(), ownCopy: false });
    expect(copy(article, article, article, true).given).toEqual(new Map());
  });
});
