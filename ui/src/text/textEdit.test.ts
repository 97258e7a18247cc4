// @vitest-environment node
import { describe, expect, it } from "vitest";
import { composeEdits, editBetween } from "./textEdit";

describe("editBetween", () => {
  it.each([
    ["", "", { from: 0, toA: 0, toB: 0 }],
    ["abc", "abc", { from: 3, toA: 3, toB: 3 }],
    ["abc", "abXc", { from: 2, toA: 2, toB: 3 }],
    ["abc", "ac", { from: 1, toA: 2, toB: 1 }],
    ["aaa", "aaaa", { from: 3, toA: 3, toB: 4 }],
    ["abc", "xyz", { from: 0, toA: 3, toB: 3 }],
    ["", "new", { from: 0, toA: 0, toB: 3 }],
  ])("finds the change from %j to %j", (before, after, edit) => {
    expect(editBetween(before, after)).toEqual(edit);
  });

  it("finds a change deep inside long texts", () => {
    const before = "ab".repeat(100_000);
    const after = `${before.slice(0, 123_457)}XY${before.slice(123_460)}`;
    expect(editBetween(before, after)).toEqual({ from: 123_457, toA: 123_460, toB: 123_459 });
  });
});

describe("composeEdits", () => {
  it.each([
    ["two typed characters in a row", "abc", [1, 1, "x"], [2, 2, "y"]],
    ["two typed characters apart", "abc", [1, 1, "x"], [2, 2, "y"]],
    ["a deletion after an insertion further on", "0123456789", [8, 8, "xx"], [1, 3, ""]],
    ["an edit inside the text the first one typed", "hello", [5, 5, " world"], [6, 7, "W"]],
    ["an edit over the first one's end", "abcdef", [1, 2, "XYZ"], [3, 6, "-"]],
  ] as const)("gives one edit that does both for %s", (_case, text, first, second) => {
    const apply = (value: string, [from, to, insert]: readonly [number, number, string]) => value.slice(0, from) + insert + value.slice(to);
    const middle = apply(text, first);
    const end = apply(middle, second);
    const composed = composeEdits(
      { from: first[0], toA: first[1], toB: first[0] + first[2].length },
      { from: second[0], toA: second[1], toB: second[0] + second[2].length },
      middle.length,
    );
    expect(text.slice(0, composed.from) + end.slice(composed.from, composed.toB) + text.slice(composed.toA)).toBe(end);
    expect(composed.from).toBe(Math.min(first[0], second[0]));
  });
});
