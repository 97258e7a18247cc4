// @vitest-environment node
import { describe, expect, it } from "vitest";
import { detectLineBreak, toEditorText, toFileText } from "./lineBreaks";

describe("line breaks", () => {
  it.each([
    ["a\r\nb\r\n", "\r\n", "a\nb\n"],
    ["a\nb\n", "\n", "a\nb\n"],
    ["no break", "\n", "no break"],
    ["a\rb", "\n", "a\nb"],
    ["a\r\nb\nc", "\r\n", "a\nb\nc"],
  ])("%j is edited as %j-broken %j", (file, lineBreak, editorText) => {
    expect(detectLineBreak(file)).toBe(lineBreak);
    expect(toEditorText(file)).toBe(editorText);
  });

  it.each([
    ["a\nb\n", "\r\n", "a\r\nb\r\n"],
    ["a\nb\n", "\n", "a\nb\n"],
  ] as const)("%j is written with %j as %j", (editorText, lineBreak, file) => {
    expect(toFileText(editorText, lineBreak)).toBe(file);
  });
});
