import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { button, editorFocused, editorText, endPage, fireEvent, mountEditor, noticeText, settle, startPage, type } from "./testing/editorHarness";

beforeEach(() => {
  startPage({ bridge: false });
});
afterEach(endPage);

const texts = (selector: string) => [...document.querySelectorAll(selector)].map((element) => element.textContent);
const titles = (selector: string) => [...document.querySelectorAll(selector)].map((element) => element.getAttribute("title"));

describe("the window", () => {
  it("draws the regions in order with their texts and tooltips", () => {
    mountEditor();
    const app = document.querySelector("main.app")!;
    expect([...app.children].map((child) => `${child.tagName.toLowerCase()}.${child.className}`)).toEqual([
      "aside.rail",
      "section.workspace",
    ]);
    expect([...document.querySelector(".rail")!.children].map((child) => child.className)).toEqual([
      "brand",
      "sideSection",
      "sideSection documentCard",
      "sideSection recentSection",
    ]);
    expect(document.querySelector(".brand img")!.getAttribute("src")).toBe("/brand/orvale-logo.svg");
    expect(document.querySelector(".brand img")!.getAttribute("alt")).toBe("");
    expect(texts(".brand h1, .brand span")).toEqual(["Quillion", "Editor + preview"]);
    // A tooltip shows the keys of its command.
    expect(titles(".fileActions button")).toEqual(["New (Ctrl+N)", "Open (Ctrl+O)", "Save (Ctrl+S)", "Save as (Ctrl+Shift+S)", "Export (Ctrl+Shift+E)"]);
    expect(texts(".fileActions button span")).toEqual(["New file", "Open file", "Save", "Save as", "Export"]);
    expect(texts(".documentCard > *")).toEqual(["Document", "Untitled.md", "Saved"]);
    expect(texts(".recentHead span")).toEqual(["Recent"]);
    expect(document.querySelector("input.search")!.getAttribute("placeholder")).toBe("Filter files");
    expect(texts(".recentList > *")).toEqual(["No recent Markdown files yet."]);
    expect([...document.querySelector(".workspace")!.children].map((child) => child.className)).toEqual([
      "topbar",
      "toolbar",
      "panes split",
      "statusbar",
    ]);
    expect(texts(".docTitle > *")).toEqual(["Untitled.md", "Not saved yet"]);
    expect(titles(".toolbar button")).toEqual([
      "Heading 1", "Heading 2", "Heading 3",
      "Bold (Ctrl+B)", "Italic (Ctrl+I)", "Strikethrough", "Inline code",
      "Bullet list", "Numbered list", "Task item", "Checklist block",
      "Quote", "Callout", "Code block", "Horizontal rule",
      "Link", "Reference link definition", "Image", "Video", "Table",
      "Undo (Ctrl+Z)", "Redo (Ctrl+Y)",
    ]);
    expect([...document.querySelector(".toolbar")!.children].map((child) => child.className)).toEqual([
      "toolGroup", "toolGroup", "toolGroup", "toolGroup", "toolGroup", "toolbarGap", "toolGroup",
    ]);
    expect(texts(".headingSelect option")).toEqual(["Text", "Heading 1", "Heading 2", "Heading 3", "Heading 4", "Heading 5", "Heading 6"]);
    expect(document.querySelector(".editorPane")!.getAttribute("aria-label")).toBe("Markdown editor");
    expect(document.querySelector(".editorPane .cm-content")!.getAttribute("spellcheck")).toBe("true");
    expect(document.querySelector(".previewPane")!.getAttribute("aria-label")).toBe("Markdown preview");
    expect(document.querySelector(".previewPane")!.getAttribute("spellcheck")).toBe("false");
    expect(document.querySelector("article.markdown h1")!.textContent).toBe("Welcome to Quillion");
    expect(texts(".statusbar > *")).toEqual(["Saved", "20 words / 8 lines"]);
    // The editor's library lays its own lines out with inline styles; the page's elements have none.
    expect(document.querySelector("[style]:not(.cm-editor, .cm-editor *)")).toBeNull();
  });

  it("draws every icon at its size, hidden from assistive technology", () => {
    mountEditor();
    const sizes = (selector: string) => [...document.querySelectorAll(`${selector} svg`)].map((icon) => icon.getAttribute("width"));
    expect(sizes(".fileActions")).toEqual(["17", "17", "17", "17", "17"]);
    expect(sizes(".recentHead")).toEqual(["15"]);
    expect(new Set(sizes(".toolbar"))).toEqual(new Set(["16"]));
    expect(sizes(".toolbar")).toHaveLength(22);
    expect(sizes(".segmented")).toEqual(["17", "17", "17"]);
    expect(sizes(".themeToggle")).toEqual(["18"]);
    for (const icon of document.querySelectorAll("svg")) expect(icon.getAttribute("aria-hidden")).toBe("true");
    expect(document.querySelector('[aria-label="Bold"] svg')!.classList).toContain("lucide-bold");
    expect(document.querySelector('[title="Table"] svg')!.classList).toContain("lucide-table-2");
    expect(document.querySelector('[aria-label="Export"] svg')!.classList).toContain("lucide-file-output");
  });

  it("disables Undo and Redo exactly while their stacks are empty", () => {
    mountEditor();
    const state = () => [button("Undo").disabled, button("Redo").disabled];
    expect(state()).toEqual([true, true]);
    type("one");
    expect(state()).toEqual([false, true]);
    fireEvent.click(button("Undo"));
    expect(state()).toEqual([true, false]);
    fireEvent.click(button("Redo"));
    expect(state()).toEqual([false, true]);
  });

  it("shows the notice span only while there is a notice", async () => {
    mountEditor();
    await settle();
    expect(noticeText()).toBeUndefined();
    expect(document.querySelectorAll(".statusbar span")).toHaveLength(2);
    fireEvent.click(button("Rename document"));
    fireEvent.blur(document.querySelector(".titleInput")!);
    expect(noticeText()).toBe("Renamed to Untitled.md");
  });
});

describe("view modes", () => {
  it.each([
    ["Editor", "panes edit", true, false],
    ["Preview", "panes preview", false, true],
    ["Split", "panes split", true, true],
  ])("%s shows only its panes and marks its entry", (entry, paneClass, editor, preview) => {
    mountEditor();
    fireEvent.click(button(entry));
    expect(document.querySelector(".panes")!.className).toBe(paneClass);
    expect(document.querySelector(".editorPane .cm-content") !== null).toBe(editor);
    expect(document.querySelector("article.markdown") !== null).toBe(preview);
    expect(document.querySelector(".segmented")!.getAttribute("role")).toBe("tablist");
    expect([...document.querySelectorAll(".segmented button")].map((b) => b.getAttribute("class"))).toEqual(
      ["Editor", "Split", "Preview"].map((name) => (name === entry ? "active" : null)),
    );
  });

  it("starts with the editor focused, ready for typing", () => {
    mountEditor();
    expect(editorFocused()).toBe(true);
  });

  it("shows the current text in a fresh editor after preview mode", () => {
    mountEditor();
    type("kept text");
    fireEvent.click(button("Preview"));
    fireEvent.click(button("Editor"));
    expect(editorText()).toBe("kept text");
  });

  it("shows the preview of what was typed in editor mode once the preview is back", () => {
    mountEditor();
    fireEvent.click(button("Editor"));
    type("# Typed unseen");
    fireEvent.click(button("Split"));
    expect(texts("article.markdown h1")).toEqual(["Typed unseen"]);
    type("# Typed in split");
    fireEvent.click(button("Preview"));
    expect(texts("article.markdown h1")).toEqual(["Typed in split"]);
  });
});

describe("the recent list", () => {
  it("filters by the whole path in any letter case", () => {
    window.localStorage.setItem("quillion-recent", JSON.stringify(["/Work/plan.md", "/home/notes.md"]));
    mountEditor();
    fireEvent.change(document.querySelector("input.search")!, { target: { value: "WORK" } });
    expect(titles(".recentList button")).toEqual(["/Work/plan.md"]);
    fireEvent.change(document.querySelector("input.search")!, { target: { value: "nothing" } });
    expect(texts(".recentList > *")).toEqual(["No recent Markdown files yet."]);
  });
});

describe("theme", () => {
  it.each([
    [null, "light", "Dark", "lucide-moon", "dark"],
    ["", "light", "Dark", "lucide-moon", "dark"],
    ["dark", "dark", "Light", "lucide-sun", "light"],
    ["sepia", "sepia", "Light", "lucide-sun", "light"],
  ])("starts from the stored %j as %j and toggles", (stored, theme, label, icon, toggled) => {
    if (stored !== null) window.localStorage.setItem("quillion-theme", stored);
    mountEditor();
    expect(document.documentElement.getAttribute("data-theme")).toBe(theme);
    expect(window.localStorage.getItem("quillion-theme")).toBe(theme);
    expect(texts(".themeToggle span")).toEqual([label]);
    expect(document.querySelector(".themeToggle svg")!.classList).toContain(icon);
    fireEvent.click(button("Toggle theme"));
    expect(document.documentElement.getAttribute("data-theme")).toBe(toggled);
    expect(window.localStorage.getItem("quillion-theme")).toBe(toggled);
  });
});
