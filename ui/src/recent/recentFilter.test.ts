// @vitest-environment node
import { describe, expect, it } from "vitest";
import { filterRecent } from "./recentFilter";

describe("filterRecent", () => {
  const recent = ["/work/Plan.md", "/home/notes/a.md", "/home/notes/b.md"];
  it.each([
    ["", recent],
    ["PLAN", ["/work/Plan.md"]],
    ["notes", ["/home/notes/a.md", "/home/notes/b.md"]],
    ["zzz", []],
  ])("%j keeps %j", (filter, expected) => {
    expect(filterRecent(recent, filter)).toEqual(expected);
  });
});
