import { describe, expect, it } from "vitest";
import { morphBlock } from "./morphBlock";

function nodesOf(html: string): Node[] {
  const template = document.createElement("template");
  template.innerHTML = html;
  const holder = document.createElement("article");
  holder.append(template.content);
  return [...holder.childNodes];
}

const htmlOf = (nodes: readonly Node[]) => nodes.map((node) => (node instanceof Element ? node.outerHTML : node.nodeValue)).join("");

describe("morphBlock", () => {
  it.each([
    ["text typed in a paragraph", "<p>a</p>\n", "<p>ab</p>\n", ["p"]],
    ["emphasis added", "<p>a b</p>\n", "<p>a <em>b</em></p>\n", ["p"]],
    ["a link's text changed", '<p><a href="x">l</a> t</p>\n', '<p><a href="x">link</a> t</p>\n', ["p", "a"]],
    ["a link's address changed", '<p><a href="x">l</a></p>\n', '<p><a href="y">l</a></p>\n', ["p"]],
    ["an item of a list", "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n", "<ul>\n<li>a</li>\n<li>bc</li>\n</ul>\n", ["ul", "li"]],
    ["an item added to a list", "<ul>\n<li>a</li>\n</ul>\n", "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n", ["ul"]],
    ["text beside an element", "t<p>b</p>\n", "tt<p>b</p>\n", ["p"]],
  ])("changes in place: %s", (_case, shownHtml, freshHtml, kept) => {
    const shown = nodesOf(shownHtml);
    const elements = kept.map((selector) => shown[0].parentNode!.querySelector(selector));
    expect(morphBlock(shown, nodesOf(freshHtml))).toBe(true);
    expect(htmlOf(shown)).toBe(freshHtml);
    kept.forEach((selector, i) => expect(shown[0].parentNode!.querySelector(selector)).toBe(elements[i]));
  });

  it.each([
    ["another element", "<p>a</p>\n", "<h1>a</h1>\n"],
    ["another attribute", '<ol start="2">\n<li>a</li>\n</ol>\n', '<ol start="3">\n<li>a</li>\n</ol>\n'],
    ["more top-level nodes", "<p>a</p>\n", "<p>a</p>\n<p>b</p>\n"],
    ["a picture", '<p><img src="a.png" alt="a"></p>\n', '<p><img src="a.png" alt="a"> b</p>\n'],
    ["a video", '<figure class="videoEmbed"><video src="v.mp4"></video></figure>\n', '<figure class="videoEmbed"><video src="v.mp4"></video><figcaption>c</figcaption></figure>\n'],
  ])("leaves a block alone and says so: %s", (_case, shownHtml, freshHtml) => {
    const shown = nodesOf(shownHtml);
    expect(morphBlock(shown, nodesOf(freshHtml))).toBe(false);
    expect(htmlOf(shown)).toBe(shownHtml);
  });
});
