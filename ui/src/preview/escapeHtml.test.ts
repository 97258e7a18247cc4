// @vitest-environment node
import { describe, expect, it } from "vitest";
import { escapeHtml } from "./escapeHtml";

describe("escapeHtml", () => {
  it.each([
    [undefined, ""],
    [null, ""],
    ["", ""],
    ["a & b", "a &amp; b"],
    ['<a href="x">', "&lt;a href=&quot;x&quot;&gt;"],
    ["&lt;", "&amp;lt;"],
    ["it's $1 `ok`", "it's $1 `ok`"],
    [42, "42"],
  ])("%j becomes %j", (value, escaped) => {
    expect(escapeHtml(value)).toBe(escaped);
  });
});
