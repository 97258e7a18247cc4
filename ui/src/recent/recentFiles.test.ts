import { beforeEach, describe, expect, it } from "vitest";
import { readRecentFiles, rememberRecent } from "./recentFiles";

const eight = ["/1.md", "/2.md", "/3.md", "/4.md", "/5.md", "/6.md", "/7.md", "/8.md"];

describe("rememberRecent", () => {
  it.each([
    ["a new path goes to the head", ["/a.md"], "/b.md", ["/b.md", "/a.md"]],
    ["a known path moves to the head once", ["/a.md", "/b.md", "/c.md"], "/c.md", ["/c.md", "/a.md", "/b.md"]],
    ["a ninth path drops the oldest", eight, "/9.md", ["/9.md", ...eight.slice(0, 7)]],
    ["letter case makes another entry", ["/A.md"], "/a.md", ["/a.md", "/A.md"]],
  ])("%s", (_case, list, path, expected) => {
    expect(rememberRecent(list, path)).toEqual(expected);
  });

  it("leaves the very same list for an empty path", () => {
    const list = ["/a.md"];
    expect(rememberRecent(list, "")).toBe(list);
  });
});

describe("readRecentFiles", () => {
  beforeEach(() => window.localStorage.clear());

  it.each([
    ["absent", undefined, []],
    ["empty", "", []],
    ["a list", '["/a.md","/b.md"]', ["/a.md", "/b.md"]],
    ["not JSON", "[/a.md", []],
    ["not a list", '{"a":1}', []],
    ["a list with other values", '["/a.md",3,null]', ["/a.md"]],
  ])("reads a stored value that is %s", (_case, stored, expected) => {
    if (stored !== undefined) window.localStorage.setItem("quillion-recent", stored);
    expect(readRecentFiles()).toEqual(expected);
  });
});
