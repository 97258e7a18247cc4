import { describe, expect, it } from "vitest";
import { BlockHeights, blocksEdit } from "./blockHeights";
import { applySplice } from "./blockSplice";

const blocks = (...names: string[]) => names.map((name) => `<p>${name}</p>\n`);

describe("blocksEdit", () => {
  it.each([
    ["nothing", "abc", "abc", { head: 3, tail: 0, removed: 0, added: 0 }],
    ["one changed", "abc", "aXc", { head: 1, tail: 1, removed: 1, added: 1 }],
    ["added at the start", "abc", "Zabc", { head: 0, tail: 3, removed: 0, added: 1 }],
    ["removed at the end", "abc", "ab", { head: 2, tail: 0, removed: 1, added: 0 }],
    ["a repeated block removed", "aab", "ab", { head: 1, tail: 1, removed: 1, added: 0 }],
    ["all of it", "ab", "XYZ", { head: 0, tail: 0, removed: 2, added: 3 }],
  ])("%s", (_case, old, next, edit) => {
    expect(blocksEdit(blocks(...old), blocks(...next))).toEqual(edit);
  });

  it("takes the splice that made the blocks where it knows it, and compares the lists otherwise", () => {
    const old = blocks(..."aab");
    const next = applySplice(old, { at: 0, removed: 1, added: [] });
    expect(blocksEdit(old, next)).toEqual({ head: 0, tail: 2, removed: 1, added: 0 });
    expect(blocksEdit(blocks(..."aab"), next)).toEqual({ head: 1, tail: 1, removed: 1, added: 0 });
  });
});

describe("BlockHeights", () => {
  // Blocks named by the letters of names, or by each name of a list.
  function measured(names: string | string[], heights: number[]) {
    const known = new BlockHeights();
    known.follow(blocks(...names));
    heights.forEach((height, index) => known.measure(index, height));
    return known;
  }

  it("keeps the heights of blocks an edit left alone, and estimates the new ones from the measured", () => {
    const known = measured("abcd", [10, 20, 30, 40]);
    known.follow(blocks("a", "X", "Y", "c", "d"));
    expect([0, 3, 4].map((index) => known.heightOf(index))).toEqual([10, 30, 40]);
    // The blocks left, a, c and d, measured 80 px for their 30 characters of markup.
    expect(known.heightOf(1)).toBeCloseTo((80 / 30) * 10);
    expect(known.total).toBeCloseTo(80 + 2 * (80 / 30) * 10);
  });

  it("keeps its estimates while typing re-measures a block, and moves them once they are well off", () => {
    const line = (letter: string, length = 60) => letter.repeat(length);
    const known = measured([line("a"), line("b"), line("c"), line("d")], [10, 20, 30, 40]);
    const text = (b: string) => blocks(line("a"), b, line("c"), line("d"), line("e"));
    known.follow(text(line("b")));
    const estimate = known.heightOf(4);
    // A key typed in block b, which measures as tall as before.
    known.follow(text(line("b", 61)));
    known.measure(1, 20);
    expect(known.heightOf(4)).toBe(estimate);
    // Typed on until b wraps to lines far taller than the estimate held.
    known.follow(text(line("b", 400)));
    known.measure(1, 200);
    // Each block is its letters and 8 characters of markup.
    expect(known.heightOf(4)).toBeCloseTo((280 / (3 * 68 + 408)) * 68);
  });

  it("estimates every block again once the width changed", () => {
    const known = measured("ab", [10, 30]);
    known.forgetAll();
    expect(known.heightOf(0)).toBe(known.heightOf(1));
  });

  it("estimates from the width before anything is measured, a narrower preview taller", () => {
    const known = new BlockHeights();
    known.follow(blocks("a".repeat(200)));
    known.forgetAll(400);
    const narrow = known.heightOf(0);
    known.forgetAll(800);
    expect(known.heightOf(0)).toBeCloseTo(narrow / 2);
    // Its markup counted as text, the block is no shorter than its 200 characters' lines.
    expect(narrow).toBeGreaterThanOrEqual((200 / (400 / 7.5)) * 25);
  });

  it.each([
    ["the first screen", 0, 25, { from: 0, to: 3 }],
    ["a span inside one block", 12, 18, { from: 1, to: 2 }],
    ["from a block's very end", 10, 25, { from: 1, to: 3 }],
    ["above the start", -50, -10, { from: 0, to: 0 }],
    ["past the end", 200, 300, { from: 4, to: 4 }],
    ["everything", -10, 1000, { from: 0, to: 4 }],
  ])("finds the blocks that reach into %s", (_case, top, bottom, range) => {
    // Blocks at 0-10, 10-20, 20-30, 30-100.
    expect(measured("abcd", [10, 10, 10, 70]).rangeAround(top, bottom)).toEqual(range);
  });

  it("finds every block in a preview that measured nothing, as a page without layout does", () => {
    expect(measured("abc", [0, 0, 0]).rangeAround(-600, 600)).toEqual({ from: 0, to: 3 });
  });
});
