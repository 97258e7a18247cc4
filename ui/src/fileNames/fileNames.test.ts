// @vitest-environment node
import { describe, expect, it } from "vitest";
import { sanitizeFileName } from "./sanitizeFileName";
import { suggestedPath } from "./suggestedPath";

describe("sanitizeFileName", () => {
  it.each([
    ["  Meeting: notes  ", "Old.md", "Meeting- notes.md"],
    ["REPORT.MD", "Old.md", "REPORT.MD"],
    ["Draft.Markdown", "Old.md", "Draft.Markdown"],
    ["a.mdown", "Old.md", "a.mdown"],
    ["a.mkd", "Old.md", "a.mkd"],
    ["notes.txt", "Old.md", "notes.txt.md"],
    ["   ", "Old.md", "Old.md"],
    ["", "", "Untitled.md"],
    ['a<b>c:d"e/f\\g|h?i*j', "Old.md", "a-b-c-d-e-f-g-h-i-j.md"],
    ["tab\there\nnew", "Old.md", "tab-here-new.md"],
    ["two\u00a0\u3000 spaces", "Old.md", "two spaces.md"],
    ["\u2003padded\u2003", "Old.md", "padded.md"],
  ])("%j (current name %j) becomes %j", (text, current, expected) => {
    expect(sanitizeFileName(text, current)).toBe(expected);
  });
});

describe("suggestedPath", () => {
  it.each([
    ["C:\\notes\\old.md", "old.md", "C:\\notes\\old.md"],
    ["C:\\notes\\old.md", "new.md", "C:\\notes\\new.md"],
    ["/home/ann/old.md", "new.md", "/home/ann/new.md"],
    ["", "Untitled.md", "Untitled.md"],
  ])("%j named %j suggests %j", (path, name, expected) => {
    expect(suggestedPath(path, name)).toBe(expected);
  });
});
