// @vitest-environment node
import { describe, expect, it } from "vitest";
import { documentStats } from "./documentStats";

describe("documentStats", () => {
  it.each([
    ["", "0 words / 1 lines"],
    ["one two\nthree", "3 words / 2 lines"],
    ["one\n", "1 words / 2 lines"],
    ["one\r\ntwo", "2 words / 2 lines"],
    ["one\rtwo", "2 words / 1 lines"],
    [" \t\n  ", "0 words / 2 lines"],
    ["a\u00a0b\u1680c\u2000d\u200ae\u2028f\u2029g\u202fh\u205fi\u3000j\ufeffk\u000bl\fm", "13 words / 1 lines"],
    // Not in the set: zero-width space and the Mongolian vowel separator join words.
    ["a\u200bb\u180ec", "1 words / 1 lines"],
  ])("%j counts as %s", (text, expected) => {
    expect(documentStats(text)).toBe(expected);
  });
});
