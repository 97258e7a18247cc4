// @vitest-environment node
import { describe, expect, it } from "vitest";
import { windowTitle } from "./windowTitle";

describe("windowTitle", () => {
  it.each([
    ["a file on disk", { name: "notes.md", path: "/home/me/notes.md" }, false, "notes.md — Quillion"],
    ["a file with words not yet written", { name: "notes.md", path: "/home/me/notes.md" }, true, "• notes.md — Quillion"],
    ["a Windows path", { name: "Plan.MD", path: "C:\\docs\\Plan.MD" }, false, "Plan.MD — Quillion"],
    ["a file renamed for the next Save as", { name: "later.md", path: "/home/me/notes.md" }, true, "• notes.md — Quillion"],
    ["a draft", { name: "Untitled.md", path: "" }, false, "Untitled — Quillion"],
    ["a draft typed into", { name: "Untitled.md", path: "" }, true, "• Untitled — Quillion"],
    ["a renamed draft", { name: "plan.md", path: "" }, false, "plan.md — Quillion"],
    ["a draft with no name", { name: "", path: "" }, false, "Untitled — Quillion"],
  ])("%s", (_case, document, dirty, title) => {
    expect(windowTitle(document, dirty)).toBe(title);
  });
});
