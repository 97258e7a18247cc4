// @vitest-environment node
import { describe, expect, it } from "vitest";
import { fileNameFromPath } from "./fileNameFromPath";

describe("fileNameFromPath", () => {
  it.each([
    ["C:\\notes\\plan.md", "plan.md"],
    ["/home/ann/notes/plan.md", "plan.md"],
    ["C:\\mixed/folder\\x.md", "x.md"],
    ["plan.md", "plan.md"],
    ["", "Untitled.md"],
    ["/home/ann/", "Untitled.md"],
    ["C:\\notes\\", "Untitled.md"],
  ])("%j gives %j", (path, name) => {
    expect(fileNameFromPath(path)).toBe(name);
  });
});
