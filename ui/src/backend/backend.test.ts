import { afterEach, describe, expect, it } from "vitest";
import type { Backend } from "./documentRecord";
import { failureText } from "./failureText";
import { getBackend } from "./getBackend";
import { offlineBackend } from "./offlineBackend";
import { welcomeMarkdown } from "../text/welcomeMarkdown";

afterEach(() => {
  delete window.bridge;
  window.localStorage.clear();
});

describe("getBackend", () => {
  it("looks the bound back end up on every call", () => {
    expect(getBackend()).toBe(offlineBackend);
    const bound = {} as Backend;
    window.bridge = { app: { App: bound } };
    expect(getBackend()).toBe(bound);
  });

  it.each([[{}], [{ app: {} }]])("falls back to the offline back end for %j", (bridge) => {
    window.bridge = bridge;
    expect(getBackend()).toBe(offlineBackend);
  });
});

describe("offlineBackend", () => {
  it.each([
    ["NewDocument", () => offlineBackend.NewDocument(), { name: "Untitled.md", path: "", content: welcomeMarkdown }],
    ["GetStartupDocument", () => offlineBackend.GetStartupDocument(), null],
    ["OpenMarkdownDialog", () => offlineBackend.OpenMarkdownDialog(), { name: "Example.md", path: "", content: welcomeMarkdown }],
    ["OpenMarkdownPath", () => offlineBackend.OpenMarkdownPath("C:\\a/b\\c.md"), { name: "c.md", path: "C:\\a/b\\c.md", content: welcomeMarkdown }],
    ["SaveMarkdown", () => offlineBackend.SaveMarkdown("/x/y.md", "text"), { name: "y.md", path: "/x/y.md", content: "text" }],
    ["SaveMarkdownAs", () => offlineBackend.SaveMarkdownAs("/x/y.md", "text"), { name: "Untitled.md", path: "", content: "text" }],
  ] as const)("%s answers as a stand-in", async (_name, call, expected) => {
    await expect(call()).resolves.toEqual(expected);
  });

  it("has a welcome text of seven lines, each ended by a line feed", () => {
    expect(welcomeMarkdown.split("\n")).toEqual([
      "# Welcome to Quillion", "", "Open a Markdown file, or start writing here.", "",
      "- Fast editor", "- Live preview", "- Side-by-side and full preview modes", "",
    ]);
  });
});

describe("failureText", () => {
  it.each([
    ["a plain string", "folders cannot be opened as Markdown documents", "folders cannot be opened as Markdown documents"],
    ["an error", new Error("boom"), "boom"],
    ["an object with a message", { message: "gone" }, "gone"],
    ["an object without one", { code: 1 }, "[object Object]"],
    ["null", null, "null"],
    ["a number", 404, "404"],
  ])("shows %s", (_case, failure, text) => {
    expect(failureText(failure)).toBe(text);
  });
});
