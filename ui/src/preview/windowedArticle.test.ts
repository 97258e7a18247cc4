import { describe, expect, it } from "vitest";
import { WindowedArticle } from "./windowedArticle";

const p = (text: string) => `<p>${text}</p>\n`;

// jsdom lays nothing out, so every block is on the page: these cases check which nodes an
// edit keeps. Which blocks a laid-out pane holds is checked in the browser.
function show(lists: string[][]) {
  const pane = document.createElement("section");
  const article = document.createElement("article");
  pane.append(article);
  const windowed = new WindowedArticle(article, pane);
  const states = lists.map((next) => {
    windowed.show(next);
    return { html: article.innerHTML, children: [...article.children] };
  });
  windowed.dispose();
  return states;
}

describe("WindowedArticle", () => {
  it.each([
    ["one block's text changed", [p("a"), p("b"), p("c")], [p("a"), p("B"), p("c")], [0, 1, 2]],
    ["one block made another element", [p("a"), p("b"), p("c")], [p("a"), "<h1>b</h1>\n", p("c")], [0, 2]],
    ["a block added at the end", [p("a"), p("b")], [p("a"), p("b"), p("c")], [0, 1]],
    ["a block added at the start", [p("a"), p("b")], [p("z"), p("a"), p("b")], [1, 2]],
    ["blocks removed", [p("a"), p("b"), p("c"), p("d")], [p("a"), p("d")], [0, 1]],
    ["a block split in two", [p("a"), "<h1>t</h1>\n", p("c")], [p("a"), "<h2>t</h2>\n", p("x"), p("c")], [0, 3]],
    ["everything", [p("a")], ["<hr>\n"], []],
    ["a last block without a line break", [p("a"), "<p>b</p>"], [p("a"), "<p>bb</p>"], [0]],
    ["a block of several elements", [p("a"), "text<p>b</p>\n", p("c")], [p("a"), "text<p>B</p>\n", p("c")], [0, 2]],
  ])("shows %s exactly and keeps the unchanged elements", (_case, first, second, keptAt) => {
    const [before, after] = show([first, second]);
    expect(before.html).toBe(first.join(""));
    expect(after.html).toBe(second.join(""));
    for (const index of keptAt) expect(before.children).toContain(after.children[index]);
  });

  it("hands over exactly the nodes it puts in, before they are in the page", () => {
    const pane = document.createElement("section");
    const article = document.createElement("article");
    pane.append(article);
    document.body.append(pane);
    const windowed = new WindowedArticle(article, pane);
    const handed: string[][] = [];
    const record = (nodes: readonly Node[]) =>
      handed.push(nodes.map((node) => `${node.textContent}${node.isConnected ? " (in)" : ""}`));
    windowed.show([p("a"), p("b")], record);
    windowed.show([p("a"), p("B"), p("c")], record);
    windowed.show(["text<p>d</p>\n"], record);
    pane.remove();
    windowed.dispose();
    expect(handed).toEqual([["a", "\n"], ["b", "\n"], ["B", "\n"], ["c", "\n"], ["text", "d", "\n"]]);
  });

  it("leaves the article alone when nothing changed", () => {
    const blocks = [p("a"), p("b")];
    const [before, after] = show([blocks, [...blocks]]);
    expect(after.children).toEqual(before.children);
  });
});
