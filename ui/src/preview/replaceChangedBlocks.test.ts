import { describe, expect, it } from "vitest";
import { replaceChangedBlocks, type ShownBlocks } from "./replaceChangedBlocks";

const p = (text: string) => `<p>${text}</p>\n`;
const empty: ShownBlocks = { blocks: [], nodes: [] };

function show(blocks: string[][]) {
  const article = document.createElement("article");
  let shown = empty;
  const states = blocks.map((next) => {
    shown = replaceChangedBlocks(article, shown, next);
    return { html: article.innerHTML, children: [...article.children] };
  });
  return { article, states };
}

describe("replaceChangedBlocks", () => {
  it.each([
    ["one block changed", [p("a"), p("b"), p("c")], [p("a"), p("B"), p("c")], [0, 2]],
    ["a block added at the end", [p("a"), p("b")], [p("a"), p("b"), p("c")], [0, 1]],
    ["a block added at the start", [p("a"), p("b")], [p("z"), p("a"), p("b")], [1, 2]],
    ["blocks removed", [p("a"), p("b"), p("c"), p("d")], [p("a"), p("d")], [0, 1]],
    ["a block split in two", [p("a"), "<h1>t</h1>\n", p("c")], [p("a"), "<h2>t</h2>\n", p("x"), p("c")], [0, 3]],
    ["everything", [p("a")], ["<hr>\n"], []],
    ["a last block without a line break", [p("a"), "<p>b</p>"], [p("a"), "<p>bb</p>"], [0]],
  ])("shows %s exactly and keeps the unchanged elements", (_case, first, second, keptAt) => {
    const { states } = show([first, second]);
    expect(states[0].html).toBe(first.join(""));
    expect(states[1].html).toBe(second.join(""));
    const kept = keptAt.map((index) => states[1].children[index]);
    for (const element of kept) expect(states[0].children).toContain(element);
  });

  it("hands over exactly the nodes it puts in, before they are in the page", () => {
    const article = document.createElement("article");
    const handed: string[][] = [];
    const record = (nodes: readonly Node[]) => handed.push(nodes.map((node) => `${node.textContent}${node.isConnected ? " (in)" : ""}`));
    document.body.append(article);
    const shown = replaceChangedBlocks(article, empty, [p("a"), p("b")], record);
    replaceChangedBlocks(article, shown, [p("a"), p("B"), p("c")], record);
    replaceChangedBlocks(article, empty, ["text<p>d</p>\n"], record);
    article.remove();
    expect(handed).toEqual([["a", "\n", "b", "\n"], ["B", "\n", "c", "\n"], ["text", "d", "\n"]]);
  });

  it("leaves the element alone when nothing changed", () => {
    const blocks = [p("a"), p("b")];
    const article = document.createElement("article");
    const shown = replaceChangedBlocks(article, empty, blocks);
    const before = [...article.childNodes];
    expect(replaceChangedBlocks(article, shown, [...blocks])).toBe(shown);
    expect([...article.childNodes]).toEqual(before);
  });

  it("shows blocks of an unexpected shape whole, then recovers on the next change", () => {
    const { states } = show([[p("a")], ["text<p>b</p>\n"], [p("a"), p("c")]]);
    expect(states[1].html).toBe("text<p>b</p>\n");
    expect(states[2].html).toBe(p("a") + p("c"));
  });
});
